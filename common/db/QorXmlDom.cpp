#include "QorXmlDom.h"
#include "Encryption.h"
#include "XFile.h"
#include <mmsystem.h>
#include <algorithm>
#include <new>
#include <string>
#include <vector>
#include <unordered_map>

namespace {

// The files are code page 1252; each byte is one character.
wchar_t _I_FromCodePage1252(BYTE b)
{
    static wchar_t table[256];
    static bool ready = [] {
        for (int i = 0; i < 256; ++i) {
            char c = (char)i;
            wchar_t w = 0;
            if (MultiByteToWideChar(1252, 0, &c, 1, &w, 1) != 1)
                w = (wchar_t)i;
            table[i] = w;
        }
        return true;
    }();
    (void)ready;
    return table[b];
}

// The characters of the basic plane that code page 1252 holds.
bool _I_In1252(wchar_t c)
{
    static std::vector<bool> table = [] {
        std::wstring all(0x10000, L'?');
        for (int i = 1; i < 0x10000; ++i)
            all[(size_t)i] = (i >= 0xD800 && i < 0xE000) ? L'?' : (wchar_t)i;
        std::string bytes = AfxWideToCodePage(all.data(), (int)all.size(), 1252);
        std::vector<bool> in(0x10000, false);
        for (size_t i = 0; i < all.size() && i < bytes.size(); ++i)
            in[i] = bytes[i] != '?' || all[i] == L'?';
        in[0] = true;
        return in;
    }();
    return table[c];
}

// The byte of code page 1252 that stands for the character in the files
// (each byte is one character, _I_FromCodePage1252); -1 for a character the
// code page lacks.
int _I_ByteOf(wchar_t c)
{
    static std::unordered_map<wchar_t, int> bytes = [] {
        std::unordered_map<wchar_t, int> map;
        for (int i = 0; i < 256; ++i)
            map.emplace(_I_FromCodePage1252((BYTE)i), i);
        return map;
    }();
    auto it = bytes.find(c);
    return it == bytes.end() ? -1 : it->second;
}

// How the declared encoding reads the 1252 bytes that the writer puts into
// the file. Without a declaration XML means UTF-8, whose documents the
// reader holds byte by byte: bytes that form UTF-8 sequences stand for the
// document's own characters and go back as they came, a lone byte above
// 0x7F would be no UTF-8. ISO-8859-1 reads 0xA0..0xFF as the same letters,
// US-ASCII nothing above 0x7F. Windows-1252, the program's own declaration
// (UTF-16 over 1252 bytes, as its files always were) and any other encoding
// keep every byte as it is read.
enum CARRY { CARRY_UTF8, CARRY_ASCII, CARRY_LATIN1, CARRY_1252 };

CARRY _I_DeclaredCarry(CQorXmlDomNode* root)
{
    if (!root || !root->IsCommand() || root->GetName().CompareNoCase(L"xml") != 0)
        return CARRY_UTF8;
    CString encoding = root->GetAttributeValue(L"encoding");
    encoding.Trim();
    encoding.MakeUpper();
    if (encoding.IsEmpty() || encoding == L"UTF-8" || encoding == L"UTF8")
        return CARRY_UTF8;
    if (encoding == L"US-ASCII" || encoding == L"ASCII")
        return CARRY_ASCII;
    if (encoding == L"ISO-8859-1" || encoding == L"ISO_8859-1" || encoding == L"LATIN1" || encoding == L"L1")
        return CARRY_LATIN1;
    return CARRY_1252;
}

// The number of characters from at that form one UTF-8 sequence as bytes
// (at least 2), 0 when they form none.
int _I_Utf8Sequence(const CString& value, int at)
{
    int lead = _I_ByteOf(value.GetAt(at));
    int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (!length || at + length > value.GetLength())
        return 0;
    int code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        int b = _I_ByteOf(value.GetAt(at + k));
        if (b < 0x80 || b > 0xBF)
            return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // No overlong forms, surrogates or codes past U+10FFFF.
    static const int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
        return 0;
    return length;
}

// Attribute values travel between double quotes: the characters that would
// end the value or make the markup unreadable are written as entities; every
// control character (a raw line break or tab would be read as a blank) and
// every character that the declared encoding does not carry as a character
// reference, which the reader turns back into the character.
CString _I_EscapeAttribute(const CString& value, CARRY carry)
{
    CString out;
    out.Preallocate(value.GetLength());
    for (int i = 0; i < value.GetLength(); ++i) {
        wchar_t c = value.GetAt(i);
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: {
            bool raw = false;
            if (c < 0x80) {
                raw = c >= 0x20 && c != 0x7F;
            } else if (carry == CARRY_UTF8) {
                if (int length = _I_Utf8Sequence(value, i)) {
                    out += value.Mid(i, length);
                    i += length - 1;
                    break;
                }
            } else if (carry == CARRY_LATIN1) {
                raw = c >= 0xA0 && c <= 0xFF;
            } else if (carry == CARRY_1252) {
                raw = _I_In1252(c) && !iswcntrl(c);
            }
            if (raw) {
                out += c;
                break;
            }
            unsigned long code = c;
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < value.GetLength() && value.GetAt(i + 1) >= 0xDC00 &&
                value.GetAt(i + 1) < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (value.GetAt(i + 1) - 0xDC00);
                ++i;
            }
            CString ref;
            ref.Format(L"&#%lu;", code);
            out += ref;
            break;
        }
        }
    }
    return out;
}

// The inverse, in one pass so that "&amp;lt;" comes back as "&lt;".
CString _I_DecodeAttribute(const CString& value)
{
    static const struct { LPCWSTR entity; wchar_t plain; } entities[] = {
        {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    if (value.Find(L'&') < 0)
        return value;
    CString out;
    LPCWSTR s = value.GetString();
    int n = value.GetLength();
    for (int i = 0; i < n;) {
        bool replaced = false;
        if (s[i] == L'&' && i + 2 < n && s[i + 1] == L'#') {
            // A character reference: "&#233;" or "&#x41;".
            bool hex = s[i + 2] == L'x' || s[i + 2] == L'X';
            int j = i + (hex ? 3 : 2);
            unsigned long code = 0;
            int digits = 0;
            while (j < n && digits < 8 && (hex ? iswxdigit(s[j]) : iswdigit(s[j]))) {
                code = code * (hex ? 16 : 10) + (unsigned long)(iswdigit(s[j]) ? s[j] - L'0' : (towlower(s[j]) - L'a' + 10));
                ++j;
                ++digits;
            }
            if (digits > 0 && j < n && s[j] == L';' && code > 0 && code <= 0x10FFFF) {
                if (code >= 0x10000) {
                    code -= 0x10000;
                    out += (wchar_t)(0xD800 + (code >> 10));
                    out += (wchar_t)(0xDC00 + (code & 0x3FF));
                } else {
                    out += (wchar_t)code;
                }
                i = j + 1;
                replaced = true;
            }
        }
        if (!replaced && s[i] == L'&') {
            for (const auto& e : entities) {
                size_t len = wcslen(e.entity);
                if (wcsncmp(s + i, e.entity, len) == 0) {
                    out += e.plain;
                    i += (int)len;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += s[i++];
    }
    return out;
}

bool _I_IsDeclaration(CQorXmlDomNode* node)
{
    return node->IsCommand() && node->GetName().CompareNoCase(L"xml") == 0;
}

} // namespace

CQorXmlDom::CQorXmlDom()
    : m_bKeepWhitespace(false), m_bValid(false), m_pRoot(nullptr), m_dwLongestSingleRead(0),
      m_nReadPos(0), m_pImageList(nullptr), m_bTooDeep(false), m_nReadAheadFilled(0), m_nReadAheadNext(0)
{
}

CQorXmlDom::CQorXmlDom(CString path) : CQorXmlDom()
{
    Open(path);
}

CQorXmlDom::~CQorXmlDom()
{
    _I_DeleteTree();
    delete m_pImageList;
}

void CQorXmlDom::_I_DeleteTree()
{
    delete m_pRoot;
    m_pRoot = nullptr;
}

bool CQorXmlDom::Open(CString path)
{
    m_dwLongestSingleRead = 0;
    _I_DeleteTree();
    m_strInput.Empty();
    m_InputBytes.clear();
    m_bValid = false;
    m_pRoot = new CQorXmlDomNode(nullptr);

    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return false;
    m_bTooDeep = false;
    m_nReadAheadFilled = m_nReadAheadNext = 0;
    bool ok = false;
    try {
        ok = IterateXml(&file, m_pRoot, 0);
        if (ok && m_pRoot->IsComment()) {
            CQorXmlDomNode* first = m_pRoot;
            m_pRoot = new CQorXmlDomNode(nullptr);
            m_pRoot->SetName(L"xml");
            m_pRoot->SetCommand();
            first->m_pParent = m_pRoot;
            m_pRoot->m_Children.Add(first);
            ok = _I_ReadChildren(&file, m_pRoot, 0, timeGetTime());
        }
    } catch (CFileException* e) {
        // A read error ends the input like the end of the file.
        e->Delete();
        ok = false;
    }
    file.Abort();
    m_bValid = ok;
    return ok;
}

void CQorXmlDom::Close()
{
    _I_DeleteTree();
}

CQorXmlDomNode* CQorXmlDom::ToXml(CQorXmlDomNode* parent, CString text, bool keepWhitespace)
{
    // The reader leaves the last two characters unread: pad a text that
    // ends in its closing ">".
    int n = text.GetLength();
    if (n >= 2) {
        if (text.GetAt(n - 1) == L'>')
            text += L"\r\n";
        else if (text.GetAt(n - 2) == L'>')
            text += L"\n";
    }
    m_bKeepWhitespace = keepWhitespace;
    CQorXmlDomNode* node = new CQorXmlDomNode(parent);
    m_strInput = text;
    // Through code page 1252 like a file: a character above 0xFF must not
    // turn into markup by losing its high byte.
    m_InputBytes = AfxWideToCodePage(text.GetString(), text.GetLength(), 1252);
    m_nReadPos = 0;
    m_bTooDeep = false;
    if (!IterateXml(nullptr, node, 0)) {
        delete node;
        node = nullptr;
    }
    m_bKeepWhitespace = false;
    return node;
}

bool CQorXmlDom::_I_ReadChar(CFile* file, wchar_t& ch)
{
    if (file) {
        if (m_nReadAheadNext >= m_nReadAheadFilled) {
            m_nReadAheadNext = 0;
            m_nReadAheadFilled = file->Read(m_ReadAhead, sizeof(m_ReadAhead));
            if (m_nReadAheadFilled == 0)
                return false;
        }
        ch = _I_FromCodePage1252(m_ReadAhead[m_nReadAheadNext++]);
        return true;
    }
    if (m_nReadPos >= (int)m_InputBytes.size() - 2)
        return false;
    ch = _I_FromCodePage1252((BYTE)m_InputBytes[(size_t)m_nReadPos++]);
    return true;
}

bool CQorXmlDom::IterateXml(CFile* file, CQorXmlDomNode* node, int depth)
{
    CString tag;
    int state = 0;
    int firstText = 0; // first non-blank character of the tag buffer
    bool closing = false;
    bool cdata = false;
    bool complete = false;
    DWORD start = timeGetTime();

    // 1-4: assemble one tag with the character data in front of it. Inside
    // a tag, line ends and tabs separate like blanks, values may be quoted
    // either way, a comment ends at "-->", a processing instruction at "?>"
    // and a DOCTYPE after its bracketed part. Quotes in character data mean
    // nothing.
    enum { PLAIN, COMMENT, COMMAND, MARKUP };
    int kind = PLAIN;
    int lt = -1; // position of the tag's "<"
    int brackets = 0;
    wchar_t quote = 0;
    while (!complete) {
        wchar_t ch;
        if (!_I_ReadChar(file, ch))
            return closing || _I_IsDeclaration(node);
        if (tag.IsEmpty())
            start = timeGetTime();
        if (cdata) {
            tag += ch;
            int n = tag.GetLength();
            complete = n - firstText >= 3 && tag.Right(3) == L"]]>";
            continue;
        }
        if (ch == L'\r' || ch == L'\n') {
            if (state != 1 || quote || kind == COMMENT)
                continue;
            ch = L' ';
        } else if (ch == L'\t' && state == 1 && !quote && kind != COMMENT) {
            ch = L' ';
        }
        tag += ch;
        int length = tag.GetLength();
        if (firstText == length - 1 && iswspace(ch))
            ++firstText;
        if (state == 0) {
            if (ch == L'<') {
                state = 1;
                lt = length - 1;
            }
        } else if (kind == COMMENT) {
            if (length - lt >= 7 && tag.Right(3) == L"-->")
                state = 2;
        } else if (quote) {
            if (ch == quote)
                quote = 0;
        } else if (ch == L'"' || ch == L'\'') {
            quote = ch;
        } else if (ch == L'>') {
            if (brackets == 0 && (kind != COMMAND || tag.GetAt(length - 2) == L'?'))
                state = 2;
        } else if (ch == L'[' && kind == MARKUP) {
            ++brackets;
        } else if (ch == L']' && kind == MARKUP && brackets > 0) {
            --brackets;
        } else if (ch == L'/') {
            closing = true;
        }
        if (state == 1 && length - lt == 2)
            kind = ch == L'?' ? COMMAND : ch == L'!' ? MARKUP : PLAIN;
        else if (state == 1 && length - lt == 4 && kind == MARKUP && tag.Mid(lt) == L"<!--")
            kind = COMMENT;
        if (length - firstText == 9 && tag.Mid(firstText) == L"<![CDATA[")
            cdata = true;
        else if (state == 2)
            complete = true;
    }

    // 5: markup and character-data sections.
    CString untrimmed = tag;
    if (!m_bKeepWhitespace)
        tag.Trim();
    int p = tag.Find(L'<');
    bool markup = p >= 0 && tag.Find(L"<!") == p;
    if (markup && tag.GetLength() >= 12 && tag.Left(9) == L"<![CDATA[" && tag.Right(3) == L"]]>")
        node->SetCharData();

    // 6: text in front of the tag belongs to the enclosing element.
    if (p > 0) {
        tag = untrimmed;
        p = tag.Find(L'<');
        if (CQorXmlDomNode* parent = node->GetParent())
            parent->SetValue(tag.Left(p));
        tag = tag.Mid(p);
        p = 0;
    }

    // 7: the name.
    int last = tag.GetLength() - 1;
    int sp = markup ? last : tag.Find(L' ', p);
    if (sp < 0) {
        if (!markup && last - p >= 3 && tag.GetAt(p + 1) == L'?' && tag.GetAt(last - 1) == L'?') {
            node->SetName(tag.Mid(p + 2, last - p - 3));
            node->SetCommand();
        } else {
            node->SetName(tag.Mid(p + 1, last - p - 1));
        }
    } else {
        if (!markup && tag.GetLength() >= p + 3 && tag.GetAt(p + 1) == L'?' &&
            tag.GetAt(last - 1) == L'?') {
            tag.Delete(last - 1);
            tag.Delete(p + 1);
            --sp;
            node->SetCommand();
        }
        node->SetName(tag.Mid(p + 1, sp - p - 1));

        // 8: double-quoted attributes. A name seen before in this tag takes the
        // new value, as SetAttribute does, found without a search per pair.
        std::unordered_map<std::wstring, INT_PTR> seen;
        int scan = sp + 1;
        for (;;) {
            int eq = tag.Find(L'=', scan);
            if (eq < 0)
                break;
            int from = eq + 1;
            while (from < tag.GetLength() && tag.GetAt(from) == L' ')
                ++from;
            if (from >= tag.GetLength() || (tag.GetAt(from) != L'"' && tag.GetAt(from) != L'\'')) {
                scan = eq + 1;
                continue;
            }
            wchar_t q = tag.GetAt(from++);
            int to = tag.Find(q, from);
            if (to < 0)
                break;
            CString name = tag.Mid(scan, eq - scan);
            name.Trim();
            CString value = _I_DecodeAttribute(tag.Mid(from, to - from));
            if (seen.empty())
                for (INT_PTR i = 0; i < node->m_AttributeNames.GetSize(); ++i)
                    seen.emplace(node->m_AttributeNames[i].Std(), i);
            auto hit = seen.find(name.Std());
            if (hit != seen.end()) {
                node->m_AttributeValues[hit->second] = value;
            } else {
                seen.emplace(name.Std(), node->m_AttributeNames.GetSize());
                node->m_AttributeNames.Add(name);
                node->m_AttributeValues.Add(value);
            }
            scan = to + 1;
        }
    }

    // 9: leaves end here; an opened element reads its children. A
    // processing instruction below the document node is a leaf too.
    if (markup) {
        node->SetComment();
        return true;
    }
    if (closing || (node->IsCommand() && depth > 0))
        return true;
    if (depth >= MAX_NESTING + 1) {
        m_bTooDeep = true;
        return false;
    }
    return _I_ReadChildren(file, node, depth, start);
}

bool CQorXmlDom::_I_ReadChildren(CFile* file, CQorXmlDomNode* node, int depth, DWORD start)
{
    for (;;) {
        CQorXmlDomNode* child = new CQorXmlDomNode(node);
        DWORD took = timeGetTime() - start;
        if (took > m_dwLongestSingleRead)
            m_dwLongestSingleRead = took;
        bool ok = IterateXml(file, child, depth + 1);
        start = timeGetTime();
        if (!ok) {
            delete child;
            return !m_bTooDeep && _I_IsDeclaration(node);
        }
        bool endTag = child->m_strName.GetLength() > 1 && child->m_strName.GetAt(0) == L'/' &&
                      child->m_Children.GetSize() == 0 && child->m_strValue.IsEmpty() &&
                      child->m_AttributeNames.GetSize() == 0 && !child->m_bComment && !child->m_bCommand;
        if (endTag && child->m_strName == L"/" + node->m_strName) {
            delete child;
            return true;
        }
        if (endTag) {
            // Files written before processing instructions were leaves close
            // them with an end tag: what stands between goes below it again.
            CString name = child->m_strName.Mid(1);
            INT_PTR at = node->m_Children.GetSize() - 1;
            while (at >= 0 && !(node->m_Children[at]->m_bCommand && node->m_Children[at]->m_strName == name &&
                                node->m_Children[at]->m_Children.GetSize() == 0))
                --at;
            if (at >= 0) {
                CQorXmlDomNode* command = node->m_Children[at];
                for (INT_PTR i = at + 1; i < node->m_Children.GetSize(); ++i) {
                    node->m_Children[i]->m_pParent = command;
                    command->m_Children.Add(node->m_Children[i]);
                }
                while (node->m_Children.GetSize() > at + 1)
                    node->m_Children.RemoveAt(node->m_Children.GetSize() - 1);
                delete child;
                continue;
            }
        }
        node->m_Children.Add(child);
        // The document node (the declaration) holds what comes before the
        // document element, and the element itself; nothing after it.
        if (node == m_pRoot && node->m_bCommand && !child->m_bComment && !child->m_bCommand)
            return true;
    }
}

CQorXmlDomNode* CQorXmlDom::CreateInMemory()
{
    if (m_bValid || m_pRoot)
        return nullptr;
    m_pRoot = new (std::nothrow) CQorXmlDomNode(nullptr);
    m_bValid = true;
    return m_pRoot;
}

void CQorXmlDom::Init()
{
    if (m_pRoot)
        return;
    CQorXmlDomNode* root = CreateInMemory();
    if (!root)
        return;
    root->SetName(L"xml");
    root->SetCommand();
    root->SetAttribute(L"version", L"1.0");
    root->SetAttribute(L"encoding", L"UTF-16");
}

void CQorXmlDom::_I_Put(CFile* file, const CString& piece)
{
    if (file) {
        std::string bytes = piece.ToNarrow(1252);
        if (!bytes.empty())
            file->Write(bytes.data(), (UINT)bytes.size());
    }
    m_strOutput += piece;
}

void CQorXmlDom::Write(CFile* file, CQorXmlDomNode* node)
{
    if (!node)
        return;
    CString indent;
    for (CQorXmlDomNode* up = node->GetParent(); up; up = up->GetParent())
        indent += L"   ";
    bool hasChildren = node->m_Children.GetSize() > 0;
    bool empty = node->m_strValue.IsEmpty() && !hasChildren && !node->m_bCommand;
    bool sameLine = !node->m_strValue.IsEmpty() && !hasChildren;

    CString line = indent + L"<";
    if (node->m_bCommand)
        line += L"?";
    line += node->m_strName;
    // Each name writes the value of the first name equal to it without
    // regard to case (GetAttributeValue), looked up once per node.
    std::unordered_map<std::wstring, INT_PTR> first;
    const CARRY carry = _I_DeclaredCarry(m_pRoot);
    for (INT_PTR i = 0; i < node->m_AttributeNames.GetSize(); ++i) {
        CString name = node->m_AttributeNames[i];
        CString upper = name;
        upper.MakeUpper();
        INT_PTR at = first.emplace(upper.Std(), i).first->second;
        CString value = at < node->m_AttributeValues.GetSize() ? node->m_AttributeValues[at] : CString();
        line += L" " + name + L"=\"" + _I_EscapeAttribute(value, carry) + L"\"";
    }
    if (empty && !node->m_bComment) {
        line += L"/";
        if (line.Right(2) == L"//")
            line.Truncate(line.GetLength() - 1);
    }
    if (node->m_bCommand)
        line += L"?";
    line += L">";
    if (!sameLine)
        line += L"\r\n";
    _I_Put(file, line);

    if (sameLine)
        _I_Put(file, node->m_strValue);
    else if (!node->m_strValue.IsEmpty())
        _I_Put(file, indent + L"   " + node->m_strValue + L"\r\n");

    for (int i = 0; i < node->m_Children.GetSize(); ++i)
        Write(file, node->m_Children[i]);

    // Processing instructions and comments have no end line; an element at
    // the top (a file without declaration) is closed like any other.
    if (!empty && !node->m_bCommand && !node->m_bComment)
        _I_Put(file, (sameLine ? CString(L" ") : indent) + L"</" + node->m_strName + L">\r\n");
}

bool CQorXmlDom::Save(CString path, CString key)
{
    m_strOutput.Empty();
    if (!m_pRoot || !m_bValid)
        return false;

    if (key.IsEmpty()) {
        Write(nullptr, m_pRoot);
        std::string bytes = AfxWideToCodePage(m_strOutput.GetString(), m_strOutput.GetLength(), 1252);
        return CXFile::SaveReplacing(path, (const BYTE*)bytes.data(), bytes.size());
    }

    Write(nullptr, m_pRoot);
    std::string bytes = m_strOutput.ToNarrow(CP_THREAD_ACP);
    if (bytes.empty())
        return false;
    // One byte per character in every single-byte code page; the byte count
    // keeps a multi-byte code page from cutting the text short.
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    CEncryption cipher(key);
    return cipher.SaveCryptFile(path, true, buffer.data(), (int)buffer.size(), false);
}

CString CQorXmlDom::CreateXML(CQorXmlDomNode* node)
{
    m_strOutput.Empty();
    Write(nullptr, node);
    return m_strOutput;
}

CString CQorXmlDom::XmlToString(CQorXmlDomNode* node)
{
    return CreateXML(node);
}

void CQorXmlDom::ReplaceUnreadableCharacters(CString& text, bool toEntities)
{
    static const struct { LPCWSTR entity; LPCWSTR plain; } rows[] = {
        {L"&amp;", L"&"},
        {L"&lt;", L"<"},
        {L"&gt;", L">"},
        {L"&quot;", L"\""},
        {L"&apos;", L"'"},
        {L"&amp;#196;", L"\u00C4"},
        {L"&amp;#214;", L"\u00D6"},
        {L"&amp;#215;", L"\u00DC"}, // 215, as the stored files have it
        {L"&amp;#223;", L"\u00DF"},
        {L"&amp;#228;", L"\u00E4"},
        {L"&amp;#246;", L"\u00F6"},
        {L"&amp;#252;", L"\u00FC"},
        {L"&amp;#13;", L"\n"}, // the stored files pair 13 with LF and 10 with CR
        {L"&amp;#10;", L"\r"},
    };
    const int count = (int)(sizeof(rows) / sizeof(rows[0]));
    if (toEntities) {
        for (int i = 0; i < count; ++i)
            text.Replace(rows[i].plain, rows[i].entity);
        return;
    }
    for (int i = count - 1; i >= 0; --i)
        text.Replace(rows[i].entity, rows[i].plain);
    for (int i = count - 1; i >= 0; --i) {
        CString single = rows[i].entity;
        single.Replace(L"amp;", L"");
        if (single != rows[i].plain)
            text.Replace(single, rows[i].plain);
    }
}
