// Stand-in for the compiler driver. Compile mode (-c): checks the source
// the way a compiler would reject it (missing file, #error, unbalanced
// braces or parentheses, an unterminated comment or string) and writes the
// object and dependency files. Link mode (-o *.elf): every input file and
// the linker script must exist; the script's ORIGIN of "program" is where
// the HEX converter later places the code.
#include "Xc16StandIn.h"

namespace
{
bool StartsWith(const std::string& s, const char* p) { return s.compare(0, strlen(p), p) == 0; }

// Returns the exit code of the process. The object and dependency files are written only at the
// end, so a source that fails a check leaves no new output behind.
int Compile(const std::vector<std::string>& args)
{
    std::string source, object, depend, include, cpu;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The value is consumed with ++i, so the file after -o is not taken for the source.
        // Options not listed here, -c among them, are skipped because they start with '-'.
        if (a == "-o" && i + 1 < args.size())
            object = args[++i];
        else if (a == "-MF" && i + 1 < args.size())
            depend = args[++i];
        else if (StartsWith(a, "-I"))
            include = a.substr(2);
        else if (StartsWith(a, "-mcpu="))
            cpu = a.substr(6);
        else if (a[0] != '-' && source.empty())
            source = a;
    }
    if (cpu.empty()) {
        Say("xc16-gcc.exe: error: no target processor given (-mcpu)");
        return 1;
    }
    std::string code;
    if (source.empty() || !ReadFileBytes(source, code)) {
        Say("xc16-gcc.exe: error: %s: No such file or directory", source.c_str());
        Say("xc16-gcc.exe: fatal error: no input files");
        return 1;
    }
    // The source is already in memory, so changes made to it during the wait do not affect this
    // compile.
    WaitWhileHeld();
    if (int code = RequestedFailure("compile")) {
        Say("%s:1:1: error: compilation stopped on request", source.c_str());
        return code;
    }
    // A light syntax check: enough that broken generated code fails here.
    int line = 1, braces = 0, parens = 0, openLine = 0;
    bool inComment = false, inString = false, lineStart = true;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        char n = i + 1 < code.size() ? code[i + 1] : 0;
        if (c == '\n') {
            ++line;
            lineStart = true;
            inString = false;
            continue;
        }
        if (inComment) {
            if (c == '*' && n == '/') {
                inComment = false;
                ++i;
            }
            continue;
        }
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (lineStart && c == '#' && code.compare(i, 6, "#error") == 0) {
            size_t end = code.find_first_of("\r\n", i);
            Say("%s:%d:2: error: %s", source.c_str(), line, code.substr(i, end - i).c_str());
            return 1;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            lineStart = false;
        if (c == '/' && n == '*') {
            inComment = true;
            openLine = line;
            ++i;
        } else if (c == '/' && n == '/') {
            size_t end = code.find('\n', i);
            // Stops one short of the line end, because the loop's ++i then lands on the '\n' and
            // the line gets counted.
            i = (end == std::string::npos ? code.size() : end) - 1;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++braces;
        } else if (c == '}') {
            if (--braces < 0) {
                Say("%s:%d:1: error: expected identifier or '(' before '}' token", source.c_str(), line);
                return 1;
            }
        } else if (c == '(') {
            ++parens;
        } else if (c == ')') {
            --parens;
        }
    }
    // Comes before the balance check: an open comment swallows the braces after it, and the count
    // would blame them instead. openLine is where the comment began.
    if (inComment) {
        Say("%s:%d:1: error: unterminated comment", source.c_str(), openLine);
        return 1;
    }
    if (braces != 0 || parens != 0) {
        Say("%s:%d:1: error: expected declaration or statement at end of input", source.c_str(), line);
        return 1;
    }
    if (object.empty())
        object = "a.o";
    // The object is a marker line followed by the source itself, which Link takes over as the
    // program's bytes.
    if (!WriteFileBytes(object, "XC16OBJ\n" + code) ||
        (!depend.empty() && !WriteFileBytes(depend, object + ": " + source + "\n"))) {
        Say("xc16-gcc.exe: error: cannot write %s", object.c_str());
        return 1;
    }
    Say("%s: %d lines compiled for %s (include %s)", source.c_str(), line, cpu.c_str(), include.c_str());
    return 0;
}

int Link(const std::vector<std::string>& args)
{
    std::string output, script;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (StartsWith(a, "-Wl,")) {
            size_t p = a.find("--script=");
            if (p != std::string::npos) {
                size_t end = a.find(',', p);
                // In "-Wl,--script=p.gld,--heap=0" p is 4 and the name starts at 13; the comma at
                // 18 gives a length of 18 - 4 - 9 = 5.
                script = a.substr(p + 9, end == std::string::npos ? std::string::npos : end - p - 9);
            }
        } else if (a[0] != '-') {
            inputs.push_back(a);
        }
    }
    if (int code = RequestedFailure("link")) {
        Say("xc16-ld.exe: link stopped on request");
        return code;
    }
    std::string object;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string data;
        if (!ReadFileBytes(inputs[i], data)) {
            Say("xc16-ld.exe: cannot find %s: No such file or directory", inputs[i].c_str());
            return 255;
        }
        // The inputs are all read to prove they exist, but only the first supplies the program's
        // bytes, so their order on the command line matters.
        if (i == 0)
            object = data;
    }
    if (StartsWith(object, "XC16OBJ\n"))
        object = object.substr(8);
    std::string gld;
    if (script.empty() || !ReadFileBytes(script, gld)) {
        Say("xc16-ld.exe: cannot open linker script file %s: No such file or directory", script.c_str());
        return 255;
    }
    // Each search starts where the last one hit, and a miss is carried through as npos. "program
    // (xr) : ORIGIN = 0x200, LENGTH = 0x400" ends at 0x200. The first "program" in the script
    // counts, even one in a comment.
    size_t p = gld.find("program");
    p = p == std::string::npos ? p : gld.find("ORIGIN", p);
    p = p == std::string::npos ? p : gld.find("0x", p);
    if (p == std::string::npos) {
        Say("%s: error: no ORIGIN for region program", script.c_str());
        return 255;
    }
    unsigned long origin = strtoul(gld.c_str() + p, nullptr, 16);
    char head[64];
    // The HEX converter reads the origin as hex from offset 8 and takes what follows the first
    // '\n' as code, so this header must stay a single line in this form.
    snprintf(head, sizeof head, "XC16ELF %lx\n", origin);
    if (!WriteFileBytes(output, head + object)) {
        Say("xc16-ld.exe: cannot write %s", output.c_str());
        return 255;
    }
    Say("Program Memory  [Origin = 0x%lx, Length = 0x%lx]", origin, (unsigned long)object.size());
    // Three bytes take four in the HEX image, and a partial group is filled up: 10 bytes give (10
    // + 2) / 3 * 4 = 16, the size the converter reports.
    Say("Total program memory used (bytes):        0x%lx", (unsigned long)((object.size() + 2) / 3 * 4));
    return 0;
}
} // namespace

// A -c at any position selects compiling; other non-empty argument lists are treated as a link.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "-c")
            return Compile(args);
    if (args.empty()) {
        // What the shell probe of the program starts: no input, no harm.
        Say("xc16-gcc.exe: fatal error: no input files");
        return 1;
    }
    return Link(args);
}
