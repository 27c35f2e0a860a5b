#pragma once

#include <array>
#include <cstddef>
#include <string>

// Version texts of an enclosure's subcomponents, one per slot. Each version
// added to a slot is numbered from 1 in that slot: "(1) 1.23", then
// "(1) 1.23, (2) 1.30".
template <std::size_t N>
class VersionTextList
{
public:
    static constexpr std::size_t Count = N;

    void add(std::size_t slot, const std::string& version)
    {
        if (slot >= N)
        {
            return;
        }
        const std::size_t number = ++m_counts[slot];
        std::string& text = m_texts[slot];
        if (number > 1)
        {
            text += ", ";
        }
        text += "(" + std::to_string(number) + ") " + version;
    }

    void clear()
    {
        m_texts = {};
        m_counts = {};
    }

    const std::string& text(std::size_t slot) const { return m_texts.at(slot); }
    void setText(std::size_t slot, const std::string& text) { m_texts.at(slot) = text; }
    const std::array<std::string, N>& texts() const { return m_texts; }

private:
    std::array<std::string, N> m_texts{};
    std::array<std::size_t, N> m_counts{};
};
