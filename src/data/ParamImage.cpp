/*
 * Builds one zero-filled vector of 32-bit slots per dictionary slot group, sized by the group's
 * capacity. A name-to-index map lets slot, capacity and has find a group.
 */
#include "data/ParamImage.h"

#include "data/dict/ParamDictionary.h"

#include <stdexcept>

ParamImage::ParamImage()
{
    for (const paramdict::SlotGroup &g : paramdict::slotGroups()) {
        int cap = g.capacity;
        // The image keeps one row more of the K map than the ECU has (the last row repeats
        // the one before it).
        if (std::string_view(g.slot) == "MappaK")
            cap = (paramdict::MaxKMapRows + 1) * paramdict::MaxKMapCols;
        m_index.emplace(g.slot, int(m_groups.size()));
        m_groups.emplace_back(size_t(cap), 0);
    }
}

int ParamImage::indexOf(std::string_view name) const
{
    // Every lookup copies the name into a string to search the map; has is the non-throwing test
    // to use before slot or capacity.
    auto it = m_index.find(std::string(name));
    if (it == m_index.end())
        throw std::out_of_range("unknown image slot group: " + std::string(name));
    return it->second;
}

std::int32_t *ParamImage::slot(std::string_view name) { return m_groups[size_t(indexOf(name))].data(); }
const std::int32_t *ParamImage::slot(std::string_view name) const { return m_groups[size_t(indexOf(name))].data(); }
int ParamImage::capacity(std::string_view name) const { return int(m_groups[size_t(indexOf(name))].size()); }
bool ParamImage::has(std::string_view name) const { return m_index.count(std::string(name)) != 0; }

void ParamImage::clear()
{
    // Only the values are reset; group sizes and the name map stay as built.
    for (auto &g : m_groups)
        std::fill(g.begin(), g.end(), 0);
}
