/*
 * Pure rules behind the diagnosis window, with no widgets and no ECU access. They cover the
 * cylinder count, which injectors exist, mask renumbering into injector numbers or letters,
 * error-text numbers, time texts, the self-diagnosis defaults and the fuel-switch pauses. Each
 * result depends only on the arguments and the kInjectors table.
 */
#include "live/diagnosis/DiagnosiRules.h"

#include "kit/controls/NumberText.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace live::diagnosi {

int cylinderCount(double injectionType)
{
    // A NaN, an infinity or a huge magnitude would make the int conversion undefined, so these
    // read as 0 cylinders.
    if (!std::isfinite(injectionType) || std::fabs(injectionType) > 1e9)
        return 0;
    // Only the low nibble counts: 4.0 gives 4, and 24.0 (0x18) gives 8.
    return int(injectionType) & 0x0F;
}

bool injectorShown(int bit, int n)
{
    switch (bit) {
    case 0:
    case 1: return n >= 2;
    case 2: return n >= 3;
    // Bit 3 (D) is absent on 5 and 6 cylinders, where bits 4 and up carry the fourth and later
    // injectors.
    case 3: return n == 4 || n >= 8;
    case 4:
    case 5: return n >= 5;
    case 6: return n >= 6;
    case 7: return n >= 8;
    case 8:
    case 9: return n >= 10;
    default: return false;
    }
}

int InjectorMaskToNumbers(int mask, int n)
{
    switch (n) {
    case 2:
    case 3:
    case 4:
    case 8: return mask & 0xFF;
    case 5:
    // Worked case for 6 cylinders: mask 0x70 (bits 4-6) gives 0x38, which is injectors 4-6. Bit 3
    // is dropped.
    case 6: return (mask & 0x07) | ((mask >> 1) & 0x38);
    // Worked case: mask 0x100 (I) gives 0x10, injector 5. Mask 0x10 (E) gives 0x20, injector 6.
    case 10: return (mask & 0x0F) | (((mask >> 8) & 1) << 4) | ((mask & 0xF0) << 1) | (mask & 0x200);
    default: return 0;
    }
}

QString injectorNumbers(int renumbered)
{
    QStringList numbers;
    for (int b = 0; b < 10; ++b)
        if (renumbered & (1 << b))
            numbers << QString::number(b + 1);
    return numbers.join(QStringLiteral(", "));
}

QString injectorLetters(int mask)
{
    QStringList letters;
    for (const Injector &inj : kInjectors)
        if (mask & (1 << inj.bit))
            letters << QString(QLatin1Char(inj.letter));
    return letters.join(QStringLiteral(", "));
}

int errorTextNumber(int code, bool reducerValveText)
{
    if (code == 3 && reducerValveText)
        return 868;
    if (code >= 0 && code <= 8)
        return 249 + code;
    if (code >= 9 && code < kErrorTexts)
        return 860 + code - 9;
    return 0;
}

QString injectionTimeText(int raw, std::uint32_t tickPeriod, QChar decimal)
{
    if (raw == 0xFFFF)
        return QStringLiteral("0,00");
    // The product is formed in long double before narrowing. For example, raw 1000 with tick 4
    // gives 1000 x 4 x 0.00025 x 0.004 = 0.004 ms.
    const double ms = double(static_cast<long double>(raw) * tickPeriod * 0.00025L * 0.004L);
    // The C locale always yields '.', which the next line swaps for the caller's separator.
    QString text = kit::numbertext::fixedText(ms, 4, 2, QLocale::c());
    text.replace(QLatin1Char('.'), decimal);
    return text;
}

QString hoursMinutes(long long minutes)
{
    if (minutes < 0)
        minutes = 0;
    // For example, 125 minutes gives "2:05".
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(int(minutes % 60), 2, 10, QLatin1Char('0'));
}

DiagnosisSettings diagnosisSettings(bool on, bool valveAction, bool sensorAction)
{
    DiagnosisSettings s;
    if (!on)
        return s;
    s.masks = {249, 9, 0, 0, 0};
    s.cells[0] = 255;
    if (valveAction) {
        s.masks[2] = 1;
        s.cells[2] = 1;
    }
    if (sensorAction) {
        s.masks[1] = 25;
        s.cells[1] = 16;
    }
    return s;
}

std::array<int, 3> fuelSwitchPauses(int ecuType)
{
    if (ecuType == 93)
        return {300, 150, 100};
    return {500, 500, 500};
}

} // namespace live::diagnosi
