// Sets the two build times a compiled help file holds (its header's, and the #SYSTEM
// file's) to SOURCE_DATE_EPOCH, so that the same sources give the same file; without
// it the file stays as compiled.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void putBigEndian(std::vector<char>& bytes, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

void putLittleEndian(std::vector<char>& bytes, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.chm\n", argv[0]);
    return 2;
  }
  if (!epoch || !*epoch) return 0;
  const auto time = static_cast<std::uint32_t>(std::strtoul(epoch, nullptr, 10));
  std::vector<char> bytes;
  {
    std::ifstream in(argv[1], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The ITSF header: its signature, then the time at offset 16.
  if (bytes.size() < 20 || std::string(bytes.data(), 4) != "ITSF") {
    std::fprintf(stderr, "%s: not a compiled help file\n", argv[1]);
    return 1;
  }
  putBigEndian(bytes, 16, time);
  // #SYSTEM begins with its version (3) and the entry of code 10, four bytes of time.
  const std::string system("\x03\x00\x00\x00\x0a\x00\x04\x00", 8);
  const auto found = std::string(bytes.begin(), bytes.end()).find(system);
  if (found == std::string::npos) {
    std::fprintf(stderr, "%s: no #SYSTEM time\n", argv[1]);
    return 1;
  }
  putLittleEndian(bytes, found + system.size(), time);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
