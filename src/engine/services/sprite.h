// A picture by name: its pixel size, read from the PNG header, and its encoded bytes (a file or
// a buffer). The renderer backend decodes the pixels when it first draws the sprite and keeps
// them in the sprite's texture slot, so every holder of the sprite shares one texture.
#pragma once

#include "engine/core/math.h"
#include "engine/services/load_result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Tazmerin::Engine {

// A backend's decoded picture (an SDL texture, say); each backend derives its own.
class SpriteTexture {
public:
    virtual ~SpriteTexture() = default;
};

struct PngSize {
    int Width = 0;
    int Height = 0;
};

class Sprite {
public:
    static LoadResult<Sprite> FromPngFile(std::string name, std::filesystem::path file);
    // For pictures that arrive over the network.
    static LoadResult<Sprite> FromPngData(std::string name, std::vector<unsigned char> data);

    const std::string& Name() const { return _name; }
    // Unique to this picture for the life of the process (an address may be reused by another).
    std::uint64_t Serial() const { return _serial; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    Vector2 Size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }

    // Where the encoded picture is: a file (then Data is empty) or Data (then File is empty).
    const std::filesystem::path& File() const { return _file; }
    const std::vector<unsigned char>& Data() const { return _data; }

    // A cache of the backend's, filled while drawing (through the draw list's const pointers).
    SpriteTexture* Texture() const { return _texture.get(); }
    void SetTexture(std::shared_ptr<SpriteTexture> texture) const { _texture = std::move(texture); }

private:
    Sprite() = default;
    static std::shared_ptr<Sprite> Make(std::string name, PngSize size);

    std::string _name;
    std::uint64_t _serial = 0;
    int _width = 0;
    int _height = 0;
    std::filesystem::path _file;
    std::vector<unsigned char> _data;
    mutable std::shared_ptr<SpriteTexture> _texture;
};

// Reads the size from the start of a PNG (signature and header chunk); an empty text means
// success, anything else says what is wrong.
std::string ReadPngSize(std::span<const unsigned char> start, PngSize& size);

} // namespace Tazmerin::Engine
