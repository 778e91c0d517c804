// Scenario selection (environment, file beside the library, test hook) and the state file in
// which the simulated ECU keeps its memory across program runs.
#include "SimBench.h"

#include "data/dict/ParamDictionary.h"

#include <QByteArray>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

// First line of every state file; loadState refuses a file that does not start with it followed by
// a newline.
constexpr const char *kStateHeader = "GWSIMECU 1";
// Looked for beside the shared library only when GW_SIM_SCENARIO is unset or empty.
constexpr const char *kScenarioFile = "simecu.ini";

// An all-blank string becomes empty because the two indices meet; the casts keep std::isspace
// defined for bytes above 127.
std::string trim(const std::string &s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Parses the whole trimmed string, as hex after a 0x or 0X prefix and as decimal otherwise: " 0x1F
// " gives 31 and "-5" gives -5, while "12a" fails because from_chars stops before the end, and
// "0x" alone is read as decimal and fails the same way.
bool toInt(const std::string &s, int &out)
{
    const std::string t = trim(s);
    if (t.empty())
        return false;
    const char *first = t.data();
    const char *last = t.data() + t.size();
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        first += 2;
        base = 16;
    }
    auto [p, ec] = std::from_chars(first, last, out, base);
    return ec == std::errc() && p == last;
}

// "ms:rpm:reducer:gas" points separated by commas, times ascending; "idle" (or nothing): none.
bool toEngineProfile(const std::string &s, std::vector<EnginePoint> &out)
{
    // Example: "0:800:20:15,5000:2500:70.5:40" gives two points; a point with three or five
    // fields, a temperature outside the open range -60..200, or a time before the previous one
    // fails the whole string, while equal times pass.
    out.clear();
    const std::string t = trim(s);
    if (t.empty() || t == "idle")
        return true;
    std::stringstream items(t);
    std::string item;
    while (std::getline(items, item, ',')) {
        std::stringstream fields(item);
        std::string f[4];
        int n = 0;
        while (n < 4 && std::getline(fields, f[n], ':'))
            ++n;
        std::string rest;
        EnginePoint p;
        // Reading into rest succeeds only when a fifth field follows, which is how an item with
        // too many colons is caught.
        if (n != 4 || std::getline(fields, rest) || !toInt(f[0], p.ms) || !toInt(f[1], p.rpm) || p.ms < 0 || p.rpm < 0
            || p.rpm > 65535)
            return false;
        double c[2];
        for (int k = 0; k < 2; ++k) {
            const std::string v = trim(f[2 + k]);
            const auto r = std::from_chars(v.data(), v.data() + v.size(), c[k]);
            // The negated range test also refuses NaN, which compares false both ways.
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || !(c[k] > -60 && c[k] < 200))
                return false;
        }
        p.reducerC = c[0];
        p.gasC = c[1];
        if (!out.empty() && p.ms < out.back().ms)
            return false;
        out.push_back(p);
    }
    return !out.empty();
}

// "3,5" gives {3, 5}; an empty item as in "1,,2" fails through toInt, and an empty string fails
// because it yields no item at all.
bool toInts(const std::string &s, std::vector<int> &out)
{
    out.clear();
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) {
        int v = 0;
        if (!toInt(item, v))
            return false;
        out.push_back(v);
    }
    return !out.empty();
}

// Reads the file as raw bytes; false only when it cannot be opened.
bool readFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// 32-bit FNV-1a over the bytes; the state file's check line carries it as eight hex digits.
std::uint32_t fnv1a(const std::string &s)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// dladdr on a function of this library gives the path of the shared object holding it; when the
// lookup fails the folder is empty and no scenario file is read.
std::string libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&libraryFolder), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path().string();
    return {};
}

} // namespace

void Bench::loadStartupScenario()
{
    // Test runs (ctest sets GW_TEST_BIN) never touch the user's state file, and their link is
    // free unless a scenario gives it a speed: the program's loader hands the library the
    // program's clock, which in a test may be the real one.
    const bool testRun = std::getenv("GW_TEST_BIN") != nullptr;
    // "default" is a marker resolved to defaultStatePath only after the scenario is parsed, so the
    // path follows the profile the scenario installs; an empty name means no state file.
    m_stateFile = testRun ? std::string() : std::string("default");
    if (testRun) {
        m_baud = 0;
        m_turnaround = 0;
    }
    std::string text;
    const char *env = std::getenv("GW_SIM_SCENARIO");
    // The variable names either a built-in profile, turned into a one-line scenario, or a scenario
    // file to read.
    if (env && *env) {
        if (findProfile(env))
            text = std::string("profile=") + env;
        else if (!readFile(env, text))
            log(std::string("scenario file not readable: ") + env + "; the default ECU is used");
    } else {
        const std::string folder = libraryFolder();
        if (!folder.empty())
            readFile(folder + "/" + kScenarioFile, text);
    }
    // Appended last, so this state line overrides any state key in the scenario, since later keys
    // overwrite earlier ones.
    if (const char *state = std::getenv("GW_SIM_STATE"))
        text += std::string("\nstate=") + state;
    std::string error;
    // A failed parse commits nothing, so the bench keeps the settings it had.
    if (!text.empty() && !parseScenario(text, error))
        log("scenario: " + error + "; the rest of the scenario is ignored");
    if (m_stateFile == "default")
        m_stateFile = defaultStatePath();
    loadState();
    raiseScenarioErrors();
}

bool Bench::applyScenario(const char *text)
{
    std::string error;
    if (!text)
        return false;
    // Kept to tell whether the scenario named a different state file.
    const std::string before = m_stateFile;
    if (!parseScenario(text, error)) {
        log("scenario: " + error);
        return false;
    }
    // Resolved before the comparison, so naming the default file already in use does not reload
    // it.
    if (m_stateFile == "default")
        m_stateFile = defaultStatePath();
    // A newly named state file is read at once, as at start-up.
    if (m_stateFile != before)
        loadState();
    raiseScenarioErrors();
    return true;
}

// The scenario's errors stand on top of whatever memory a state file brought back.
void Bench::raiseScenarioErrors()
{
    // Each list is cleared after use, so a scenario's errors are raised once, not again at every
    // later apply.
    for (int e : m_scenarioErrors)
        raiseError(e);
    m_scenarioErrors.clear();
    // An injector error names its injectors in parameters 32 / 33 (bits 0-7) and 34 / 35
    // (bits 8 and 9).
    for (const auto &[code, mask] : m_scenarioInjectorErrors) {
        raiseError(code);
        // Code 0 writes parameters 32 and 34, code 1 writes 33 and 35: a mask of 0x2A5 puts 0xA5
        // in the low parameter and 2 in the high one.
        m_mem.set(32 + code, 0, mask & 0xFF);
        m_mem.set(34 + code, 0, (mask >> 8) & 0x03);
    }
    m_scenarioInjectorErrors.clear();
}

bool Bench::parseScenario(const std::string &text, std::string &error)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) {
        line = trim(line);
        // Blank lines, comments (# or ;) and section headers ([...]) are skipped, so an INI file
        // with sections reads as one flat list.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = "line without '=': " + line;
            return false;
        }
        std::string key = trim(line.substr(0, eq));
        // Keys compare case-insensitively; values keep their case, so profile names and paths must
        // match exactly.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        pairs.emplace_back(key, trim(line.substr(eq + 1)));
    }

    // Validate everything into copies first; nothing changes on an error.
    Profile p = m_profile;
    // Profile keys get a pass of their own before any other key, so "firmware=3.1" edits the named
    // profile even when it stands above the profile line; with several profile lines the last
    // wins.
    bool newProfile = false;
    for (const auto &[key, value] : pairs)
        if (key == "profile") {
            const Profile *base = findProfile(value);
            if (!base) {
                error = "unknown profile " + value;
                return false;
            }
            p = *base;
            newProfile = true;
        }
    bool profileChanged = newProfile;
    // When the scenario sets extended itself, a type key does not derive the layout.
    const bool extendedGiven =
        std::any_of(pairs.begin(), pairs.end(), [](const auto &kv) { return kv.first == "extended"; });
    // Every setting is staged in a local copy and written to the members only after all keys pass,
    // so an error leaves the bench as it was.
    std::string state = m_stateFile;
    bool closedWrites = m_closedWritesSucceed, strict = m_strict, device = m_devicePresent, attached = m_attached;
    int baud = m_baud, turnaround = m_turnaround, t1 = m_restartT1, t2 = m_restartT2;
    std::vector<int> errors;
    std::vector<std::pair<int, int>> injectorErrors;
    std::vector<EnginePoint> engine;
    bool engineGiven = false;
    for (const auto &[key, value] : pairs) {
        int v = 0;
        std::vector<int> list;
        const bool isInt = toInt(value, v);
        // Records the message for the current key and value and returns ok, so each branch fails
        // with a single test.
        auto need = [&](bool ok) {
            if (!ok)
                error = "bad value for " + key + ": " + value;
            return ok;
        };
        if (key == "profile") {
            continue;
        } else if (key == "state") {
            // "none" or an empty value turns the state file off; anything else is a path or the
            // default marker.
            state = (value == "none" || value.empty()) ? std::string() : value;
        } else if (key == "closedwrites") {
            if (!need(value == "succeed" || value == "fail"))
                return false;
            closedWrites = value == "succeed";
        } else if (key == "strict" || key == "device" || key == "attached") {
            if (!need(isInt && (v == 0 || v == 1)))
                return false;
            (key == "strict" ? strict : key == "device" ? device : attached) = v != 0;
        } else if (key == "baud" || key == "turnaround") {
            if (!need(isInt && v >= 0))
                return false;
            (key == "baud" ? baud : turnaround) = v;
        } else if (key == "restart") {
            // Exactly two integers, the first not negative.
            if (!need(toInts(value, list) && list.size() == 2 && list[0] >= 0))
                return false;
            t1 = list[0];
            t2 = list[1];
        } else if (key == "firmware") {
            const auto dot = value.find('.');
            int major = 0, minor = 0;
            // "2.10" gives major 2 and minor 10; each part must lie in 0..255.
            if (!need(dot != std::string::npos && toInt(value.substr(0, dot), major)
                      && toInt(value.substr(dot + 1), minor) && major >= 0 && major < 256 && minor >= 0 && minor < 256))
                return false;
            p.firmwareMajor = major;
            p.firmwareMinor = minor;
            profileChanged = true;
        } else if (key == "engine") {
            // engine=idle yields an empty list yet counts as given, so it clears the engine
            // profile; leaving the key out keeps the current one.
            if (!need(toEngineProfile(value, engine)))
                return false;
            engineGiven = true;
        } else if (key == "kmap") {
            // Columns must be 6, 10 or 12 and rows 1..12.
            if (!need(toInts(value, list) && list.size() == 2 && (list[0] == 6 || list[0] == 10 || list[0] == 12)
                      && list[1] >= 1 && list[1] <= 12))
                return false;
            p.kmapCols = list[0];
            p.kmapRows = list[1];
            profileChanged = true;
        } else if (key == "errors") {
            if (!need(toInts(value, list)
                      && std::all_of(list.begin(), list.end(), [](int e) { return e >= 0 && e < 40; })))
                return false;
            // A repeated errors key replaces the list, while each injectorerror line below adds a
            // pair.
            errors = list;
        } else if (key == "injectorerror") {
            // Code 0 or 1 and a ten-bit mask, 0..0x3FF.
            if (!need(toInts(value, list) && list.size() == 2 && (list[0] == 0 || list[0] == 1) && list[1] >= 0
                      && list[1] <= 0x3FF))
                return false;
            injectorErrors.emplace_back(list[0], list[1]);
        } else if (key == "unsupported") {
            if (!need(toInts(value, list)
                      && std::all_of(list.begin(), list.end(), [](int n) { return n >= 0 && n < 256; })))
                return false;
            p.unsupported = list;
            profileChanged = true;
        } else {
            // Table of the remaining integer keys with inclusive ranges; each entry writes into p
            // or into an int copy of a bool or byte field, copied back below.
            struct IntKey {
                const char *name;
                int *field;
                int lo, hi;
            };
            // Taken afresh from p for each key, so the int table can bound these fields; they are
            // written back after the lookup.
            int application = p.hasApplication, resetMark = p.resetMark, cng = p.cng, extended = p.extended,
                seed = p.identitySeed;
            const IntKey keys[] = {
                {"type", &p.ecuType, 0, 255},
                {"typeext", &p.typeExt, 0, 255},
                {"level", &p.level, 0, 255},
                {"customer", &p.customerCode, 0, 255},
                {"subcustomer", &p.subCustomerCode, 0, 65535},
                {"elementsize124", &p.elementSize124, -1, 2},
                {"tick", &p.tickPeriod, 1, 65535},
                {"minpc", &p.minPcVersion, 0, 65535},
                {"recpc", &p.recommendedPcVersion, 0, 65535},
                {"cylinders", &p.cylinderCode, 0, 9},
                {"comport", &p.comPort, 1, 255},
                {"application", &application, 0, 1},
                {"resetmark", &resetMark, 0, 1},
                {"cng", &cng, 0, 1},
                {"extended", &extended, 0, 1},
                {"identity", &seed, 0, 255},
            };
            bool known = false;
            for (const IntKey &k : keys) {
                if (key != k.name)
                    continue;
                known = true;
                // elementsize124 spans -1..2 but 0 is refused, leaving -1, 1 and 2.
                if (!need(isInt && v >= k.lo && v <= k.hi && !(key == "elementsize124" && v == 0)))
                    return false;
                *k.field = v;
            }
            if (!known) {
                error = "unknown key " + key;
                return false;
            }
            // With no extended key anywhere, type also sets the layout to what
            // paramdict::isExtendedEcuType gives for the new type.
            if (key == "type" && !extendedGiven)
                extended = paramdict::isExtendedEcuType(v);
            p.hasApplication = application;
            p.resetMark = resetMark;
            p.cng = cng;
            p.extended = extended;
            p.identitySeed = std::uint8_t(seed);
            profileChanged = true;
        }
    }
    // install is skipped when only state, link, error or engine keys were given.
    if (profileChanged)
        install(p);
    m_scenarioErrors = errors;
    m_scenarioInjectorErrors = injectorErrors;
    m_stateFile = state;
    m_closedWritesSucceed = closedWrites;
    m_strict = strict;
    m_devicePresent = device;
    m_attached = attached;
    m_baud = baud;
    m_turnaround = turnaround;
    m_restartT1 = t1;
    m_restartT2 = t2;
    if (engineGiven)
        setEngineProfile(engine);
    return true;
}

// ---------------------------------------------------------------- state file

std::string Bench::defaultStatePath() const
{
    // XDG_DATA_HOME comes first, then $HOME/.local/share; with neither set the path is empty and
    // no state is kept.
    std::string base;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    // For a profile named x this gives <base>/gasworkshop/simecu-x.state, one file per profile.
    return base + "/gasworkshop/simecu-" + m_profile.name + ".state";
}

// Writes the header, the identity lines loadState checks, one p<n> line per parameter holding
// values, and last a check line hashing everything above it.
std::string Bench::serialise() const
{
    std::ostringstream out;
    out << kStateHeader << '\n'
        << "profile=" << m_profile.name << '\n'
        << "layout=" << (m_mem.extended() ? 1 : 0) << '\n'
        << "firmware=" << m_firmwareMajor << '.' << m_firmwareMinor << '\n'
        << "application=" << (m_hasApplication ? 1 : 0) << '\n';
    for (int n = 0; n < 256; ++n) {
        const auto &vals = m_mem.values(n);
        if (vals.empty())
            continue;
        // Values follow separated by commas, the form toInts reads back.
        out << 'p' << n << '=';
        for (std::size_t i = 0; i < vals.size(); ++i)
            out << (i ? "," : "") << vals[i];
        out << '\n';
    }
    std::string body = out.str();
    char check[32];
    // Eight lowercase hex digits of the body's hash; loadState hashes the same span, up to its
    // last check=.
    std::snprintf(check, sizeof check, "check=%08x\n", unsigned(fnv1a(body)));
    return body + check;
}

bool Bench::saveState()
{
    // With no state file nothing is written and false is returned.
    if (m_stateFile.empty())
        return false;
    std::error_code ec;
    // Directory errors land in ec and are not reported here; a missing folder then shows up as the
    // open failing.
    std::filesystem::create_directories(std::filesystem::path(m_stateFile).parent_path(), ec);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous state file whole.
    QSaveFile file(QString::fromStdString(m_stateFile));
    if (!file.open(QIODevice::WriteOnly)) {
        log("cannot write the state file " + m_stateFile);
        return false;
    }
    const std::string text = serialise();
    file.write(text.data(), qint64(text.size()));
    if (!file.commit()) {
        log("cannot write the state file " + m_stateFile);
        return false;
    }
    return true;
}

void Bench::loadState()
{
    if (m_stateFile.empty())
        return;
    std::string text;
    if (!readFile(m_stateFile, text))
        return; // first run: factory state
    // Logs the reason and reinstalls the profile, so a bad file ends in factory memory, never in a
    // mix of file and old values.
    auto reject = [&](const char *why) {
        log("state file " + m_stateFile + " " + why + "; the factory state of " + m_profile.name + " is used");
        install(m_profile);
    };
    // rfind takes the last check=, so the hash covers the whole body before it.
    const auto checkAt = text.rfind("check=");
    if (text.rfind(std::string(kStateHeader) + "\n", 0) != 0 || checkAt == std::string::npos)
        return reject("is not a state file of the simulated ECU");
    char expect[16];
    std::snprintf(expect, sizeof expect, "%08x", unsigned(fnv1a(text.substr(0, checkAt))));
    // The rest after check= is trimmed, so a trailing newline or spaces do not matter.
    if (trim(text.substr(checkAt + 6)) != expect)
        return reject("is corrupt");

    // Parsed into copies and committed only at the end; any bad line rejects the file before
    // anything changes.
    Memory mem = m_mem;
    int major = m_firmwareMajor, minor = m_firmwareMinor;
    bool app = m_hasApplication;
    std::stringstream ss(text.substr(0, checkAt));
    std::string line;
    std::getline(ss, line); // header
    while (std::getline(ss, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return reject("is corrupt");
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        int v = 0;
        std::vector<int> list;
        if (key == "profile") {
            if (value != m_profile.name)
                return reject("belongs to another ECU");
        } else if (key == "layout") {
            // A file written for the other parameter layout is refused rather than read into
            // memory of another shape.
            if (!toInt(value, v) || v != (mem.extended() ? 1 : 0))
                return reject("belongs to another ECU");
        } else if (key == "firmware") {
            const auto dot = value.find('.');
            if (dot == std::string::npos || !toInt(value.substr(0, dot), major) || !toInt(value.substr(dot + 1), minor))
                return reject("is corrupt");
        } else if (key == "application") {
            if (!toInt(value, v))
                return reject("is corrupt");
            app = v != 0;
        } else if (key.size() > 1 && key[0] == 'p' && toInt(key.substr(1), v) && v >= 0 && v < 256) {
            // p<n> must give exactly as many values as parameter n has now; a parameter absent
            // from the file keeps its current values.
            auto &vals = mem.values(v);
            if (!toInts(value, list) || list.size() != vals.size())
                return reject("does not fit the ECU's memory");
            for (std::size_t i = 0; i < list.size(); ++i)
                mem.set(v, int(i), list[i]);
        } else {
            return reject("is corrupt");
        }
    }
    m_mem = mem;
    // Run after the copy, so parameter 14 follows the loaded cylinder code whatever the file
    // stored for it.
    detectSequence(m_mem); // found again at power-up
    m_firmwareMajor = major;
    m_firmwareMinor = minor;
    m_hasApplication = app;
}

} // namespace sim
