// Checking a module file's ELF headers before it is loaded.
#include "host/module_file.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/os/paths.h"

namespace simhost {

namespace {

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
// ElfW picks its structures by this same word size, so a file of the other class would be read
// with the wrong layout.
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kNativeByteOrder = ELFDATA2MSB;
#endif

// A segment type for a message: "LOAD", "DYNAMIC", ... or its number.
std::string SegmentTypeName(uint32_t type) {
  // Only the name in the message depends on this; a type not listed here is checked like the
  // others and shown by its number.
  switch (type) {
    case PT_LOAD: return "LOAD";
    case PT_DYNAMIC: return "DYNAMIC";
    case PT_INTERP: return "INTERP";
    case PT_NOTE: return "NOTE";
    case PT_TLS: return "TLS";
    case PT_GNU_EH_FRAME: return "GNU_EH_FRAME";
    case PT_GNU_RELRO: return "GNU_RELRO";
    default: return "type " + std::to_string(type);
  }
}

// True when the `count` bytes at `offset` lie within a file of `size` bytes.
bool WithinFile(uint64_t offset, uint64_t count, uint64_t size) { return offset <= size && count <= size - offset; }

// The reason a file's headers are refused, or empty when they hold.
std::string HeaderFault(std::string_view file) {
  const uint64_t size = file.size();
  // The length test comes first because the magic bytes, and then the class and byte order bytes,
  // are read straight from the identification block. Until those two match, no wider header field
  // can be read correctly.
  if (size < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return "not an ELF file";
  if (static_cast<unsigned char>(file[EI_CLASS]) != kNativeClass) return "built for another word size than this host's";
  if (static_cast<unsigned char>(file[EI_DATA]) != kNativeByteOrder) return "built for another byte order than this host's";
  ElfW(Ehdr) header;
  if (size < sizeof header) {
    return "cut short: its ELF header needs " + std::to_string(sizeof header) + " bytes, the file holds " +
           std::to_string(size);
  }
  // Copied out because the view promises no alignment for the header's type.
  std::memcpy(&header, file.data(), sizeof header);
  if (header.e_type != ET_DYN) return "not a shared library";
  // With no headers the loop below would check nothing and the file would pass.
  if (header.e_phnum == 0) return "no program headers";
  if (header.e_phentsize != sizeof(ElfW(Phdr))) {
    return "program headers of " + std::to_string(header.e_phentsize) + " bytes, not " +
           std::to_string(sizeof(ElfW(Phdr)));
  }
  // Both factors are 16-bit fields, so the 64-bit product cannot overflow. Nine headers of 56
  // bytes at offset 64 take 504 bytes and must end by byte 568.
  const uint64_t headersBytes = uint64_t{header.e_phnum} * header.e_phentsize;
  if (!WithinFile(header.e_phoff, headersBytes, size)) {
    return "cut short: its program headers need bytes up to " + std::to_string(header.e_phoff + headersBytes) +
           ", the file holds " + std::to_string(size);
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    std::memcpy(&segment, file.data() + header.e_phoff + uint64_t{i} * header.e_phentsize, sizeof segment);
    // Segments of every type are held to this, and the first that fails is the one named. The size
    // in the file counts, not the size in memory, which may be larger for zero-filled data. With
    // offset 900, 200 bytes and a file of 1000, WithinFile compares 200 with the 100 left and
    // refuses.
    if (!WithinFile(segment.p_offset, segment.p_filesz, size)) {
      // Tested before adding, since a wrapped sum would print a small, misleading end.
      const std::string end = segment.p_offset > UINT64_MAX - segment.p_filesz
                                  ? "beyond 2^64"
                                  : std::to_string(uint64_t{segment.p_offset} + segment.p_filesz);
      return "cut short: its segment " + std::to_string(i) + " (" + SegmentTypeName(segment.p_type) +
             ") needs bytes up to " + end + ", the file holds " + std::to_string(size);
    }
  }
  return {};
}

}  // namespace

// The image stays in scope while HeaderFault reads its view, and the fault is a string of its own.
// On success `error` is left untouched.
bool CheckModuleFile(const std::filesystem::path& file, std::string& error) {
  os::FileImage image;
  os::ReadStatus status = os::MapWholeFile(file, image, kModuleFileBytesMax);
  std::string fault = status == os::ReadStatus::Ok        ? HeaderFault(image.view())
                      : status == os::ReadStatus::Missing ? "not found"
                                                          : os::ReadStatusText(status);
  if (fault.empty()) return true;
  error = "module file " + file.string() + ": " + fault;
  return false;
}

}  // namespace simhost
