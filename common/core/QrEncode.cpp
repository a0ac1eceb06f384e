#include "CmnPch.h"
#include "QrEncode.h"
#include <cstdlib>
#include <cstring>
#include <climits>
#include <string>
#include <vector>

namespace {

// ---- tables of the symbol standard -----------------------------------------

const int kEccPerBlock[4][41] = {
    {-1, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

const int kBlocks[4][41] = {
    {-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Character-count field widths by mode and version class (1-9, 10-26, 27-40).
const int kCountBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};

int CountBits(int mode, int version)
{
    int cls = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
    return kCountBits[mode][cls];
}

int RawCodewords(int version)
{
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        int align = version / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (version >= 7)
            modules -= 36;
    }
    return modules / 8;
}

int DataCodewords(int version, int level)
{
    return RawCodewords(version) - kEccPerBlock[level][version] * kBlocks[level][version];
}

// Version 40 when nothing fits: the final stream then decides.
int MinimumVersion(int bytes, int level)
{
    for (int v = 1; v <= 40; v++)
        if (DataCodewords(v, level) >= bytes)
            return v;
    return 40;
}

// ---- splitting the text into segments --------------------------------------

int AnValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    static const char extra[] = " $%*+-./:";
    for (int i = 0; i < 9; i++)
        if (c == (unsigned char)extra[i])
            return 36 + i;
    return -1;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAn(unsigned char c) { return c != 0 && AnValue(c) >= 0; }

bool IsKanjiPair(const unsigned char* p)
{
    if (!p[0] || !p[1])
        return false;
    unsigned int word = ((unsigned int)p[0] << 8) | p[1];
    return (word >= 0x8140 && word <= 0x9FFC) || (word >= 0xE040 && word <= 0xEBBF);
}

int BitsNum(int n)
{
    int w = n / 3;
    int bits = w * 10;
    switch (n - w * 3) {
    case 1: bits += 4; break;
    case 2: bits += 7; break;
    default: break;
    }
    return bits;
}
int BitsAn(int n) { return (n / 2) * 11 + ((n & 1) ? 6 : 0); }
int Bits8(int n) { return n * 8; }
int BitsKanji(int n) { return (n / 2) * 13; }

struct Segment
{
    int mode;
    std::string bytes;
};

// The splitter weighs each change of mode by the bits it costs or saves, with
// the count fields of the version the caller asked for.
class Splitter
{
public:
    Splitter(const unsigned char* text, int version, int hint, std::vector<Segment>& out)
        : m_Out(out), m_Hint(hint)
    {
        (void)text;
        m_Ln = CountBits(QR_MODE_NUM, version);
        m_La = CountBits(QR_MODE_AN, version);
        m_L8 = CountBits(QR_MODE_8, version);
    }

    int Mode(const unsigned char* p) const
    {
        if (!*p)
            return QR_MODE_NUL;
        if (IsDigit(*p))
            return QR_MODE_NUM;
        if (IsAn(*p))
            return QR_MODE_AN;
        if (m_Hint == QR_MODE_KANJI && IsKanjiPair(p))
            return QR_MODE_KANJI;
        return QR_MODE_8;
    }

    void Run(const unsigned char* p)
    {
        while (*p) {
            int mode = Mode(p);
            int n;
            if (mode == QR_MODE_NUM)
                n = EatNum(p);
            else if (mode == QR_MODE_AN)
                n = EatAn(p);
            else if (mode == QR_MODE_KANJI)
                n = EatKanji(p);
            else
                n = Eat8(p);
            if (n <= 0)
                break;
            p += n;
        }
    }

private:
    void Add(int mode, const unsigned char* p, int n)
    {
        m_Out.push_back(Segment{mode, std::string((const char*)p, (size_t)n)});
    }

    int EatNum(const unsigned char* s)
    {
        const unsigned char* p = s;
        while (IsDigit(*p))
            p++;
        int run = (int)(p - s);
        int next = Mode(p);
        if (next == QR_MODE_8) {
            int dif = BitsNum(run) + 4 + m_Ln + Bits8(1) - Bits8(run + 1);
            if (dif > 0)
                return Eat8(s);
        }
        if (next == QR_MODE_AN) {
            int dif = BitsNum(run) + 4 + m_Ln + BitsAn(1) - BitsAn(run + 1);
            if (dif > 0)
                return EatAn(s);
        }
        Add(QR_MODE_NUM, s, run);
        return run;
    }

    int EatAn(const unsigned char* s)
    {
        const unsigned char* p = s;
        while (IsAn(*p)) {
            if (IsDigit(*p)) {
                const unsigned char* q = p;
                while (IsDigit(*q))
                    q++;
                int dif = BitsAn((int)(p - s)) + BitsNum((int)(q - p)) + 4 + m_Ln +
                          (IsAn(*q) ? (4 + m_Ln) : 0) - BitsAn((int)(q - s));
                if (dif < 0)
                    break;
                p = q;
            } else {
                p++;
            }
        }
        int run = (int)(p - s);
        if (*p && !IsAn(*p)) {
            int dif = BitsAn(run) + 4 + m_La + Bits8(1) - Bits8(run + 1);
            if (dif > 0)
                return Eat8(s);
        }
        Add(QR_MODE_AN, s, run);
        return run;
    }

    int EatKanji(const unsigned char* s)
    {
        const unsigned char* p = s;
        while (Mode(p) == QR_MODE_KANJI)
            p += 2;
        int run = (int)(p - s);
        Add(QR_MODE_KANJI, s, run);
        return run;
    }

    int Eat8(const unsigned char* s)
    {
        const unsigned char* p = s + 1;
        while (*p) {
            int mode = Mode(p);
            if (mode == QR_MODE_KANJI)
                break;
            if (mode == QR_MODE_NUM || mode == QR_MODE_AN) {
                const unsigned char* q = p;
                if (mode == QR_MODE_NUM)
                    while (IsDigit(*q))
                        q++;
                else
                    while (IsAn(*q))
                        q++;
                int back = Mode(q) == QR_MODE_8 ? 4 + m_L8 : 0;
                int inner = mode == QR_MODE_NUM ? BitsNum((int)(q - p)) + 4 + m_Ln : BitsAn((int)(q - p)) + 4 + m_La;
                int dif = Bits8((int)(p - s)) + inner + back - Bits8((int)(q - s));
                if (dif < 0)
                    break;
                p = q;
            } else {
                p++;
            }
        }
        int run = (int)(p - s);
        Add(QR_MODE_8, s, run);
        return run;
    }

    std::vector<Segment>& m_Out;
    int m_Hint;
    int m_Ln, m_La, m_L8;
};

// ---- bit stream ------------------------------------------------------------

class BitStream
{
public:
    void Put(unsigned int value, int bits)
    {
        for (int i = bits - 1; i >= 0; i--)
            m_Bits.push_back((unsigned char)((value >> i) & 1));
    }
    int Size() const { return (int)m_Bits.size(); }
    std::vector<unsigned char> Bytes() const
    {
        std::vector<unsigned char> out((m_Bits.size() + 7) / 8, 0);
        for (size_t i = 0; i < m_Bits.size(); i++)
            if (m_Bits[i])
                out[i / 8] |= (unsigned char)(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<unsigned char> m_Bits;
};

// Longest segment one count field can announce; longer ones go out in pieces.
int MaxUnits(int mode, int version)
{
    int words = (1 << CountBits(mode, version)) - 1;
    return mode == QR_MODE_KANJI ? words * 2 : words;
}

void PutSegment(BitStream& bs, int mode, const unsigned char* p, int n, int version)
{
    int limit = MaxUnits(mode, version);
    if (n > limit) {
        PutSegment(bs, mode, p, limit, version);
        PutSegment(bs, mode, p + limit, n - limit, version);
        return;
    }
    static const unsigned int indicator[4] = {1, 2, 4, 8};
    bs.Put(indicator[mode], 4);
    int countBits = CountBits(mode, version);
    switch (mode) {
    case QR_MODE_NUM: {
        bs.Put((unsigned)n, countBits);
        int i = 0;
        for (; i + 3 <= n; i += 3)
            bs.Put((unsigned)((p[i] - '0') * 100 + (p[i + 1] - '0') * 10 + (p[i + 2] - '0')), 10);
        if (n - i == 2)
            bs.Put((unsigned)((p[i] - '0') * 10 + (p[i + 1] - '0')), 7);
        else if (n - i == 1)
            bs.Put((unsigned)(p[i] - '0'), 4);
        break;
    }
    case QR_MODE_AN: {
        bs.Put((unsigned)n, countBits);
        int i = 0;
        for (; i + 2 <= n; i += 2)
            bs.Put((unsigned)(AnValue(p[i]) * 45 + AnValue(p[i + 1])), 11);
        if (i < n)
            bs.Put((unsigned)AnValue(p[i]), 6);
        break;
    }
    case QR_MODE_8:
        bs.Put((unsigned)n, countBits);
        for (int i = 0; i < n; i++)
            bs.Put(p[i], 8);
        break;
    default: {
        bs.Put((unsigned)(n / 2), countBits);
        for (int i = 0; i + 1 < n; i += 2) {
            unsigned int word = ((unsigned int)p[i] << 8) | p[i + 1];
            word -= word <= 0x9FFC ? 0x8140 : 0xC140;
            bs.Put(((word >> 8) * 0xC0) + (word & 0xFF), 13);
        }
        break;
    }
    }
}

int StreamBits(const std::vector<Segment>& segments, int version)
{
    BitStream bs;
    for (const Segment& s : segments)
        PutSegment(bs, s.mode, (const unsigned char*)s.bytes.data(), (int)s.bytes.size(), version);
    return bs.Size();
}

// ---- Reed-Solomon over GF(256), polynomial 0x11D ----------------------------

unsigned char GfMul(unsigned char a, unsigned char b)
{
    unsigned int r = 0;
    for (int i = 7; i >= 0; i--) {
        r = (r << 1) ^ ((r >> 7) * 0x11D);
        r ^= ((b >> i) & 1) * a;
    }
    return (unsigned char)r;
}

std::vector<unsigned char> RsDivisor(int degree)
{
    std::vector<unsigned char> result((size_t)degree, 0);
    result[(size_t)degree - 1] = 1;
    unsigned char root = 1;
    for (int i = 0; i < degree; i++) {
        for (size_t j = 0; j < result.size(); j++) {
            result[j] = GfMul(result[j], root);
            if (j + 1 < result.size())
                result[j] ^= result[j + 1];
        }
        root = GfMul(root, 0x02);
    }
    return result;
}

std::vector<unsigned char> RsRemainder(const std::vector<unsigned char>& data, const std::vector<unsigned char>& divisor)
{
    std::vector<unsigned char> result(divisor.size(), 0);
    for (unsigned char b : data) {
        unsigned char factor = (unsigned char)(b ^ result[0]);
        result.erase(result.begin());
        result.push_back(0);
        for (size_t i = 0; i < result.size(); i++)
            result[i] ^= GfMul(divisor[i], factor);
    }
    return result;
}

// ---- the symbol ------------------------------------------------------------

class Symbol
{
public:
    Symbol(int version) : m_Version(version), m_Size(version * 4 + 17)
    {
        m_Dark.assign((size_t)(m_Size * m_Size), 0);
        m_Function.assign((size_t)(m_Size * m_Size), 0);
    }

    int Size() const { return m_Size; }
    bool Dark(int x, int y) const { return m_Dark[(size_t)(y * m_Size + x)] != 0; }

    void DrawFunctionPatterns()
    {
        for (int i = 0; i < m_Size; i++) {
            SetFunction(6, i, i % 2 == 0);
            SetFunction(i, 6, i % 2 == 0);
        }
        Finder(3, 3);
        Finder(m_Size - 4, 3);
        Finder(3, m_Size - 4);
        std::vector<int> pos = AlignmentPositions();
        size_t n = pos.size();
        for (size_t i = 0; i < n; i++)
            for (size_t j = 0; j < n; j++) {
                if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0))
                    continue;
                Alignment(pos[i], pos[j]);
            }
        DrawFormat(0, 0); // reserves the area
        DrawVersion();
    }

    void DrawCodewords(const std::vector<unsigned char>& data)
    {
        size_t i = 0;
        for (int right = m_Size - 1; right >= 1; right -= 2) {
            if (right == 6)
                right = 5;
            for (int vert = 0; vert < m_Size; vert++)
                for (int j = 0; j < 2; j++) {
                    int x = right - j;
                    bool upward = ((right + 1) & 2) == 0;
                    int y = upward ? m_Size - 1 - vert : vert;
                    if (!m_Function[(size_t)(y * m_Size + x)] && i < data.size() * 8) {
                        m_Dark[(size_t)(y * m_Size + x)] = (data[i >> 3] >> (7 - (i & 7))) & 1;
                        i++;
                    }
                }
        }
    }

    void ApplyMask(int mask)
    {
        for (int y = 0; y < m_Size; y++)
            for (int x = 0; x < m_Size; x++) {
                bool invert;
                switch (mask) {
                case 0: invert = (x + y) % 2 == 0; break;
                case 1: invert = y % 2 == 0; break;
                case 2: invert = x % 3 == 0; break;
                case 3: invert = (x + y) % 3 == 0; break;
                case 4: invert = (x / 3 + y / 2) % 2 == 0; break;
                case 5: invert = x * y % 2 + x * y % 3 == 0; break;
                case 6: invert = (x * y % 2 + x * y % 3) % 2 == 0; break;
                default: invert = ((x + y) % 2 + x * y % 3) % 2 == 0; break;
                }
                size_t k = (size_t)(y * m_Size + x);
                if (invert && !m_Function[k])
                    m_Dark[k] ^= 1;
            }
    }

    void DrawFormat(int level, int mask)
    {
        static const int levelBits[4] = {1, 0, 3, 2};
        int data = levelBits[level] << 3 | mask;
        int rem = data;
        for (int i = 0; i < 10; i++)
            rem = (rem << 1) ^ ((rem >> 9) * 0x537);
        int bits = (data << 10 | rem) ^ 0x5412;
        auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
        for (int i = 0; i <= 5; i++)
            SetFunction(8, i, bit(i));
        SetFunction(8, 7, bit(6));
        SetFunction(8, 8, bit(7));
        SetFunction(7, 8, bit(8));
        for (int i = 9; i < 15; i++)
            SetFunction(14 - i, 8, bit(i));
        for (int i = 0; i < 8; i++)
            SetFunction(m_Size - 1 - i, 8, bit(i));
        for (int i = 8; i < 15; i++)
            SetFunction(8, m_Size - 15 + i, bit(i));
        SetFunction(8, m_Size - 8, true);
    }

    // Penalty points of the finished symbol, rule by rule as the mask choice
    // weighs them.
    int Penalty() const
    {
        int points = 0;
        for (int y = 1; y < m_Size; y++)
            for (int x = 1; x < m_Size; x++) {
                int sum = Dark(x, y) + Dark(x - 1, y) + Dark(x, y - 1) + Dark(x - 1, y - 1);
                if (sum == 0 || sum == 4)
                    points += 3;
            }
        std::vector<int> runs;
        for (int y = 0; y < m_Size; y++) {
            Runs(runs, y, true);
            points += RunPenalty(runs);
        }
        for (int x = 0; x < m_Size; x++) {
            Runs(runs, x, false);
            points += RunPenalty(runs);
        }
        return points;
    }

    int DarkCount() const
    {
        int n = 0;
        for (unsigned char d : m_Dark)
            n += d;
        return n;
    }

private:
    void SetFunction(int x, int y, bool dark)
    {
        m_Dark[(size_t)(y * m_Size + x)] = dark ? 1 : 0;
        m_Function[(size_t)(y * m_Size + x)] = 1;
    }

    void Finder(int cx, int cy)
    {
        for (int dy = -4; dy <= 4; dy++)
            for (int dx = -4; dx <= 4; dx++) {
                int d = std::max(std::abs(dx), std::abs(dy));
                int x = cx + dx, y = cy + dy;
                if (x >= 0 && x < m_Size && y >= 0 && y < m_Size)
                    SetFunction(x, y, d != 2 && d != 4);
            }
    }

    void Alignment(int cx, int cy)
    {
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++)
                SetFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }

    std::vector<int> AlignmentPositions() const
    {
        std::vector<int> pos;
        if (m_Version == 1)
            return pos;
        int n = m_Version / 7 + 2;
        int step = m_Version == 32 ? 26 : (m_Version * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
        pos.assign((size_t)n, 0);
        pos[0] = 6;
        for (int i = n - 1, p = m_Size - 7; i >= 1; i--, p -= step)
            pos[(size_t)i] = p;
        return pos;
    }

    void DrawVersion()
    {
        if (m_Version < 7)
            return;
        int rem = m_Version;
        for (int i = 0; i < 12; i++)
            rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        long bits = (long)m_Version << 12 | rem;
        for (int i = 0; i < 18; i++) {
            bool b = ((bits >> i) & 1) != 0;
            int a = m_Size - 11 + i % 3, c = i / 3;
            SetFunction(a, c, b);
            SetFunction(c, a, b);
        }
    }

    // Run lengths of one line; odd entries are dark runs (a line that starts
    // dark gets an empty light run in front).
    void Runs(std::vector<int>& runs, int line, bool row) const
    {
        runs.clear();
        auto at = [&](int i) { return row ? Dark(i, line) : Dark(line, i); };
        bool prev = at(0);
        if (prev)
            runs.push_back(-1);
        runs.push_back(1);
        for (int i = 1; i < m_Size; i++) {
            bool d = at(i);
            if (d != prev) {
                runs.push_back(1);
                prev = d;
            } else {
                runs.back()++;
            }
        }
    }

    static int RunPenalty(const std::vector<int>& r)
    {
        int points = 0;
        int n = (int)r.size();
        for (int i = 0; i < n; i++) {
            if (r[(size_t)i] >= 5)
                points += 3 + (r[(size_t)i] - 5);
            if ((i & 1) && i >= 3 && i < n - 2 && r[(size_t)i] % 3 == 0) {
                int f = r[(size_t)i] / 3;
                if (r[(size_t)i - 2] == f && r[(size_t)i - 1] == f && r[(size_t)i + 1] == f && r[(size_t)i + 2] == f) {
                    if (i == 3 || r[(size_t)i - 3] >= 4 * f)
                        points += 40;
                    else if (i + 4 >= n || r[(size_t)i + 3] >= 4 * f)
                        points += 40;
                }
            }
        }
        return points;
    }

    int m_Version;
    int m_Size;
    std::vector<unsigned char> m_Dark;
    std::vector<unsigned char> m_Function;
};

std::vector<unsigned char> FinalCodewords(const std::vector<unsigned char>& data, int version, int level)
{
    int blocks = kBlocks[level][version];
    int ecc = kEccPerBlock[level][version];
    int raw = RawCodewords(version);
    int shortBlocks = blocks - raw % blocks;
    int shortLen = raw / blocks;
    std::vector<unsigned char> divisor = RsDivisor(ecc);
    std::vector<std::vector<unsigned char>> dataBlocks, eccBlocks;
    size_t k = 0;
    for (int i = 0; i < blocks; i++) {
        int len = shortLen - ecc + (i < shortBlocks ? 0 : 1);
        std::vector<unsigned char> block(data.begin() + (long)k, data.begin() + (long)k + len);
        k += (size_t)len;
        eccBlocks.push_back(RsRemainder(block, divisor));
        dataBlocks.push_back(block);
    }
    std::vector<unsigned char> out;
    for (int i = 0; i <= shortLen - ecc; i++)
        for (int j = 0; j < blocks; j++)
            if (i < (int)dataBlocks[(size_t)j].size())
                out.push_back(dataBlocks[(size_t)j][(size_t)i]);
    for (int i = 0; i < ecc; i++)
        for (int j = 0; j < blocks; j++)
            out.push_back(eccBlocks[(size_t)j][(size_t)i]);
    return out;
}

} // namespace

QRcode* QRcode_encodeString(const char* string, int version, QRecLevel level, QRencodeMode hint, int casesensitive)
{
    if (!string || !*string || (hint != QR_MODE_8 && hint != QR_MODE_KANJI) || version < 0 || version > 40 ||
        level < QR_ECLEVEL_L || level > QR_ECLEVEL_H)
        return nullptr;
    std::string text(string);
    if (!casesensitive) {
        for (size_t i = 0; i < text.size(); i++) {
            if (hint == QR_MODE_KANJI && IsKanjiPair((const unsigned char*)text.c_str() + i)) {
                i++;
                continue;
            }
            if (text[i] >= 'a' && text[i] <= 'z')
                text[i] = (char)(text[i] - 'a' + 'A');
        }
    }

    // Segments are weighed with the count fields of the requested version.
    std::vector<Segment> segments;
    Splitter(reinterpret_cast<const unsigned char*>(text.c_str()), version, hint, segments)
        .Run(reinterpret_cast<const unsigned char*>(text.c_str()));

    // The version grows until the stream fits; count fields grow with it.
    int v = 0, prev;
    do {
        prev = v;
        v = MinimumVersion((StreamBits(segments, prev == 0 ? 1 : prev) + 7) / 8, level);
    } while (v > prev);
    if (v > version)
        version = v;
    for (;;) {
        v = MinimumVersion((StreamBits(segments, version) + 7) / 8, level);
        if (v > version)
            version = v;
        else
            break;
    }

    BitStream bs;
    for (const Segment& s : segments)
        PutSegment(bs, s.mode, (const unsigned char*)s.bytes.data(), (int)s.bytes.size(), version);
    int maxBits = DataCodewords(version, level) * 8;
    if (bs.Size() > maxBits)
        return nullptr;
    if (maxBits - bs.Size() <= 4) {
        bs.Put(0, maxBits - bs.Size());
    } else {
        int words = (bs.Size() + 4 + 7) / 8;
        bs.Put(0, words * 8 - bs.Size());
        for (int i = 0; words + i < maxBits / 8; i++)
            bs.Put((i & 1) ? 0x11 : 0xEC, 8);
    }
    std::vector<unsigned char> codewords = FinalCodewords(bs.Bytes(), version, level);

    Symbol base(version);
    base.DrawFunctionPatterns();
    base.DrawCodewords(codewords);

    // The first mask with the fewest points wins; the dark share counts ten
    // points per five percent away from half.
    int best = -1, bestPoints = INT_MAX;
    int w2 = base.Size() * base.Size();
    for (int mask = 0; mask < 8; mask++) {
        Symbol trial = base;
        trial.ApplyMask(mask);
        trial.DrawFormat(level, mask);
        int ratio = (200 * trial.DarkCount() + w2) / w2 / 2;
        int points = (std::abs(ratio - 50) / 5) * 10 + trial.Penalty();
        if (points < bestPoints) {
            bestPoints = points;
            best = mask;
        }
    }
    base.ApplyMask(best);
    base.DrawFormat(level, best);

    QRcode* code = (QRcode*)malloc(sizeof(QRcode));
    if (!code)
        return nullptr;
    code->version = version;
    code->width = base.Size();
    code->data = (unsigned char*)malloc((size_t)w2);
    if (!code->data) {
        free(code);
        return nullptr;
    }
    for (int y = 0; y < base.Size(); y++)
        for (int x = 0; x < base.Size(); x++)
            code->data[y * base.Size() + x] = base.Dark(x, y) ? 1 : 0;
    return code;
}

void QRcode_free(QRcode* code)
{
    if (!code)
        return;
    free(code->data);
    free(code);
}

void QRcode_clearCache() {}
