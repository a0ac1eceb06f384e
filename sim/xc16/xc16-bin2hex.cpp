// Stand-in for the HEX converter: "xc16-bin2hex <file>.elf -a -omf=elf"
// writes <file>.hex in Intel HEX, the code packed as instructions (three
// bytes and the phantom byte 0x00) from the origin the linker recorded.
#include "Xc16StandIn.h"

namespace
{
std::string Record(int type, unsigned address, const unsigned char* data, int count)
{
    char buf[8];
    std::string s = ":";
    unsigned sum = 0;
    unsigned char head[4] = {(unsigned char)count, (unsigned char)(address >> 8), (unsigned char)address,
                             (unsigned char)type};
    for (unsigned char b : head) {
        snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
        sum += b;
    }
    for (int i = 0; i < count; ++i) {
        snprintf(buf, sizeof buf, "%02X", data[i]);
        s += buf;
        sum += data[i];
    }
    snprintf(buf, sizeof buf, "%02X\r\n", (unsigned)(-(int)sum) & 0xFF);
    return s + buf;
}
} // namespace

int main(int argc, char** argv)
{
    std::string input;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-' && input.empty())
            input = argv[i];
    std::string elf;
    if (input.empty() || !ReadFileBytes(input, elf) || elf.compare(0, 8, "XC16ELF ") != 0) {
        Say("xc16-bin2hex: error: cannot read %s", input.c_str());
        return 1;
    }
    if (int code = RequestedFailure("bin2hex")) {
        Say("xc16-bin2hex: conversion stopped on request");
        return code;
    }
    size_t eol = elf.find('\n');
    unsigned long origin = strtoul(elf.c_str() + 8, nullptr, 16);
    std::string code = elf.substr(eol + 1);
    std::vector<unsigned char> image;
    for (size_t i = 0; i < code.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            image.push_back(i + k < code.size() ? (unsigned char)code[i + k] : 0);
        image.push_back(0);
    }
    std::string hex;
    unsigned long upper = 0xFFFFFFFF;
    for (size_t i = 0; i < image.size(); i += 16) {
        // the origin is a word address; HEX files carry byte addresses
        unsigned long address = origin * 2 + (unsigned long)i;
        if ((address >> 16) != upper) {
            upper = address >> 16;
            unsigned char ext[2] = {(unsigned char)(upper >> 8), (unsigned char)upper};
            hex += Record(4, 0, ext, 2);
        }
        int count = (int)(image.size() - i < 16 ? image.size() - i : 16);
        // a record never crosses a 64 KB border: origin and sizes are multiples of 16
        hex += Record(0, (unsigned)(address & 0xFFFF), &image[i], count);
    }
    hex += Record(1, 0, nullptr, 0);
    std::string output = input.substr(0, input.rfind('.')) + ".hex";
    if (!WriteFileBytes(output, hex)) {
        Say("xc16-bin2hex: error: cannot write %s", output.c_str());
        return 1;
    }
    // A check that compares the unit's memory with the image keeps a copy:
    // the build moves and deletes its own.
    if (const char* keep = getenv("KELMIO_XC16_KEEP")) {
        size_t slash = output.find_last_of("\\/");
        std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
        if (!WriteFileBytes(std::string(keep) + "\\" + name, hex)) {
            Say("xc16-bin2hex: error: cannot write the copy in %s", keep);
            return 1;
        }
    }
    Say("xc16-bin2hex: %s -> %s (%lu bytes)", input.c_str(), output.c_str(), (unsigned long)image.size());
    return 0;
}
