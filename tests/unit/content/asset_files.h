// Reading the committed content files for the asset checks: raw bytes, JSON and little-endian
// fields, with paths relative to the repository's assets folder.
#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tazmerin::Testing {

inline std::filesystem::path AssetPath(const std::string& relative)
{
    return std::filesystem::path(TAZMERIN_SOURCE_DIR) / "assets" / relative;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses a JSON file; a missing or malformed file fails the calling test and gives null.
inline nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        ADD_FAILURE() << "cannot open " << file;
        return nullptr;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        ADD_FAILURE() << file << " is not valid JSON";
        return nullptr;
    }
    return document;
}

inline std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

inline std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | bytes.at(at + i);
    }
    return value;
}

}  // namespace Tazmerin::Testing
