/*
 * Collects call arguments of mixed types as text plus a kind tag, then packs them into one raw
 * block of equal-sized slots. The AddArg overloads append to two parallel arrays, and Get walks
 * these in order, turning each text back into binary according to its kind. The list owns the last
 * block it built unless the caller detaches it, and building another block or calling Reset frees
 * an owned one.
 */
#include "ArgList.h"
#include "StringHelper.h"

namespace {

// Bytes per slot, enough for a double, a 64-bit integer or a pointer; argument i starts at byte i
// * 8.
const int kSlot = 8;

} // namespace

CArgList::CArgList() : m_pBlock(nullptr) {}

// The block pointer must be null before the assignment, because that calls Reset, which deletes
// it.
CArgList::CArgList(const CArgList& other) : m_pBlock(nullptr)
{
    *this = other;
}

CArgList& CArgList::operator=(const CArgList& other)
{
    // Without this test, Reset would empty the source before it is copied.
    if (this == &other)
        return *this;
    Reset();
    for (int i = 0; i < other.m_Texts.GetSize(); ++i) {
        CArgList& o = const_cast<CArgList&>(other);
        I_Add(o.m_Texts[i], (EnType)o.m_Kinds[i]);
    }
    return *this;
}

CArgList::~CArgList() { Reset(); }

// The sole place that appends, so text and kind keep the same index.
void CArgList::I_Add(const CString& text, EnType kind)
{
    m_Texts.Add(text);
    m_Kinds.Add((int)kind);
}

void CArgList::AddArg(int value) { I_Add(CStringHelper::Format(L"%d", value), ARG_INT); }
void CArgList::AddArg(float value) { I_Add(CStringHelper::Format(L"%f", (double)value), ARG_FLOAT); }
void CArgList::AddArg(double value) { I_Add(CStringHelper::Format(L"%f", value), ARG_DOUBLE); }
void CArgList::AddArg(char value) { I_Add(CStringHelper::Format(L"%d", (int)value), ARG_CHAR); }
void CArgList::AddArg(unsigned char value) { I_Add(CStringHelper::Format(L"%d", (int)value), ARG_UCHAR); }
void CArgList::AddArg(unsigned short value) { I_Add(CStringHelper::Format(L"%u", (unsigned)value), ARG_USHORT); }
void CArgList::AddArg(unsigned long value) { I_Add(CStringHelper::Format(L"%u", (unsigned)value), ARG_ULONG); }
void CArgList::AddArg(long long value) { I_Add(CStringHelper::Format(L"%I64d", value), ARG_INT64); }
void CArgList::AddArg(unsigned long long value) { I_Add(CStringHelper::Format(L"%I64u", value), ARG_UINT64); }
void CArgList::AddArg(bool value) { I_Add(CStringHelper::Format(L"%d", value ? 1 : 0), ARG_BOOL); }
void CArgList::AddArg(CString value) { I_Add(value, ARG_STRING); }

char* CArgList::I_Start(int slots)
{
    I_End();
    // An empty list still gets one zeroed slot; three arguments get 24 bytes.
    size_t size = (size_t)(slots > 0 ? slots : 1) * kSlot;
    m_pBlock = new char[size];
    memset(m_pBlock, 0, size);
    return m_pBlock;
}

void CArgList::I_End()
{
    delete[] m_pBlock;
    m_pBlock = nullptr;
}

// The block needs room for one slot per stored argument.
void CArgList::I_Create(char* block)
{
    for (int i = 0; i < m_Texts.GetSize(); ++i) {
        char* slot = block + (size_t)i * kSlot;
        const CString& text = m_Texts[i];
        long long whole = 0;
        switch (m_Kinds[i]) {
        case ARG_FLOAT:
        case ARG_DOUBLE: {
            double d = CStringHelper::ToDouble(text);
            // Floats are widened too, so both kinds fill the whole slot as a double.
            memcpy(slot, &d, sizeof(d));
            continue;
        }
        case ARG_INT64:
            whole = CStringHelper::ToLONGLONG(text);
            break;
        case ARG_UINT64:
            whole = (long long)CStringHelper::ToULONGLONG(text);
            break;
        case ARG_UCHAR:
            whole = (long long)(unsigned char)CStringHelper::ToInt(text);
            break;
        case ARG_USHORT:
            whole = (long long)(unsigned short)CStringHelper::ToInt(text);
            break;
        case ARG_ULONG:
            // Read as a 64-bit number: values above the int range would be
            // cut to its maximum.
            whole = (long long)(uint32_t)CStringHelper::ToULONGLONG(text);
            break;
        case ARG_BOOL:
            whole = CStringHelper::ToInt(text) == 1 ? 1 : 0;
            break;
        case ARG_STRING: {
            // The slot holds only a pointer into the list's own text, so even a detached block
            // must not be used for strings after Reset or destruction.
            const wchar_t* chars = text.GetString();
            memcpy(slot, &chars, sizeof(chars));
            continue;
        }
        default: // int, char and unknown kinds, sign-extended
            whole = (long long)CStringHelper::ToInt(text);
            break;
        }
        memcpy(slot, &whole, sizeof(whole));
    }
}

char* CArgList::Get(bool detach)
{
    char* block = I_Start(m_Texts.GetSize());
    I_Create(block);
    // From here the caller owns the block and must release it with delete[].
    if (detach)
        m_pBlock = nullptr;
    return block;
}

void CArgList::Reset()
{
    I_End();
    m_Texts.RemoveAll();
    m_Kinds.RemoveAll();
}
