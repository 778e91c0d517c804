#pragma once
// The parameter image: one group of signed 32-bit slots per quantity of the parameter
// dictionary (raw values, elements in order, a map row after row). Groups are named by the
// dictionary's slot names; numbers that name the same quantity share a group.
//
// Thread: GUI thread only (owned by the data module).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ParamImage {
public:
    ParamImage();

    // The first slot of a group. An unknown name is a programming error: it throws
    // std::out_of_range.
    std::int32_t *slot(std::string_view name);
    const std::int32_t *slot(std::string_view name) const;
    int capacity(std::string_view name) const;
    bool has(std::string_view name) const;
    // Every slot back to 0.
    void clear();

private:
    int indexOf(std::string_view name) const;
    std::vector<std::vector<std::int32_t>> m_groups;
    std::unordered_map<std::string, int> m_index;
};
