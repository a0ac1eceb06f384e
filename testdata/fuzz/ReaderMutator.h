// The mutator of the readers' fuzz case: a fixed seed, so that every run
// feeds the readers the same inputs, and a failing input is found again by
// its reader and number. Each input is a seed file with one to four
// changes: a byte flipped or set to one that the formats give a meaning, a
// token of the reader's format or a number at its edges put in, a piece cut
// out, repeated or the rest cut off.
#pragma once
#include <stdint.h>
#include <algorithm>
#include <string>
#include <vector>

namespace readerfuzz {

class CMutator
{
public:
    explicit CMutator(uint64_t seed) : m_State(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    uint32_t Next()
    {
        // xorshift64*
        m_State ^= m_State >> 12;
        m_State ^= m_State << 25;
        m_State ^= m_State >> 27;
        return (uint32_t)((m_State * 0x2545F4914F6CDD1Dull) >> 32);
    }
    size_t Below(size_t n) { return n ? (size_t)Next() % n : 0; }

    // One input from the seed; at most limit bytes long.
    std::string Mutate(const std::string& seed, const std::vector<std::string>& tokens, size_t limit)
    {
        std::string out = seed;
        const int changes = 1 + (int)Below(4);
        for (int c = 0; c < changes; ++c) {
            size_t at = Below(out.size() + 1);
            switch (Below(8)) {
            case 0: // flip a bit
                if (!out.empty())
                    out[at % out.size()] ^= (char)(1 << Below(8));
                break;
            case 1: { // a byte with a meaning
                static const char kBytes[] = {'\0', '\x07', '\t', '\n', '\x0B', '\x0C', '\r', '{', '}', '[', ']',
                                              ';',  ':',    '|',  '#',  ',',    '=',    '<',  '>', '"', '\'', '\xFF'};
                if (!out.empty())
                    out[at % out.size()] = kBytes[Below(sizeof(kBytes))];
                break;
            }
            case 2:
            case 3: // a token of the format
                if (!tokens.empty())
                    out.insert(at, tokens[Below(tokens.size())]);
                break;
            case 4: { // a number at its edges
                static const char* const kNumbers[] = {"0", "-1", "499999999", "2147483647", "4294967295",
                                                       "1.7976931348623157e309", "-1e309", "nan", "0x7FFFFFFF",
                                                       "99999999999999999999", "1e300"};
                out.insert(at, kNumbers[Below(sizeof(kNumbers) / sizeof(kNumbers[0]))]);
                break;
            }
            case 5: { // a piece cut out
                size_t length = Below(64) + 1;
                if (at < out.size())
                    out.erase(at, length);
                break;
            }
            case 6: { // a piece repeated, up to a few thousand times
                if (out.empty())
                    break;
                size_t start = at % out.size();
                size_t length = 1 + Below(std::min<size_t>(32, out.size() - start));
                std::string piece = out.substr(start, length);
                size_t times = 1 + Below(Below(2) ? 8 : 4000);
                std::string run;
                for (size_t t = 0; t < times && run.size() + piece.size() <= limit; ++t)
                    run += piece;
                out.insert(start, run);
                break;
            }
            case 7: // the rest cut off
                out.resize(at);
                break;
            }
            if (out.size() > limit)
                out.resize(limit);
        }
        return out;
    }

private:
    uint64_t m_State;
};

} // namespace readerfuzz
