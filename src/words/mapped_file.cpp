#include "words/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace Tazmerin::Words {

namespace {

std::runtime_error Failure(const std::string& what, const std::string& path)
{
    return std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

} // namespace

MappedFile::MappedFile(const std::string& path) : _path(path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw Failure("open", path);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const std::runtime_error error = Failure("read the size of", path);
        ::close(descriptor);
        throw error;
    }
    _size = static_cast<std::size_t>(status.st_size);
    if (_size > 0) {
        // Populated at once: the loader walks the index arrays right away, and one fault-in of
        // the whole file costs less than a fault per page.
        _address = ::mmap(nullptr, _size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    }
    const int mapError = errno;
    ::close(descriptor);
    if (_address == MAP_FAILED) {
        _address = nullptr;
        errno = mapError;
        throw Failure("map", path);
    }
}

MappedFile::~MappedFile()
{
    if (_address != nullptr) {
        ::munmap(_address, _size);
    }
}

} // namespace Tazmerin::Words
