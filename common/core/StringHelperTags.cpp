// CStringHelper: tagged values and tag properties.
#include "StringHelper.h"
#include "StringHelperShared.h"

using namespace StringHelperShared;

namespace {

// Finds both tags in search (the text itself or an upper-cased copy) and
// returns the value taken from text; remove cuts the element out of text.
CString TakeElement(CString& text, const CString& search, const CString& open, const CString& close,
                    bool remove)
{
    int p1 = search.Find(open);
    int p2 = search.Find(close);
    // Covers a missing closing tag, where p2 is -1, and one that stands before the opening tag.
    // Text stays untouched in both cases.
    if (p1 < 0 || p2 <= p1)
        return CString();
    int from = p1 + open.GetLength();
    CString value = text.Mid(from, p2 - from);
    // search may be the same object as text, so the positions and the value are taken before text
    // changes. For b in "<a>1</a><b>2</b>" p1 is 8 and p2 is 12, which keeps Left(8) and whatever
    // follows from 16 on.
    if (remove)
        text = text.Left(p1) + text.Mid(p2 + close.GetLength());
    return value;
}

// The position of the "=" of a property, -1 when the name or the "=" is missing.
int FindPropertyAssign(const CString& tagText, const CString& name, int offset)
{
    CString upper = Upper(tagText);
    int p = upper.Find(Upper(name));
    if (p < 0)
        return -1;
    return upper.Find(L"=", p + offset);
}

} // namespace

CString CStringHelper::GetTagToken(CString& text, CString name, bool remove, CTagTokenArgs* args)
{
    if (args) {
        args->m_Names.RemoveAll();
        args->m_Values.RemoveAll();
    }
    CString open = L"<" + name + L">";
    CString close = L"</" + name + L">";
    // Removing needs both tags. The reading path below also accepts an unclosed element and
    // returns the rest of the text, because GetToken hands out everything when its separator is
    // missing. It cuts what it returns, hence the copy.
    if (remove)
        return TakeElement(text, text, open, close, true);
    CString copy = text;
    if (copy.Find(open) < 0)
        return CString();
    GetToken(copy, open);
    return GetToken(copy, close);
}

CString CStringHelper::GetTagTokenNoCase(CString& text, CString name, bool remove)
{
    CString open = Upper(L"<" + name + L">");
    CString close = Upper(L"</" + name + L">");
    // Positions found in the upper-cased copy are applied to text, so both must have the same
    // length.
    return TakeElement(text, Upper(text), open, close, remove);
}

void CStringHelper::SetTagToken(CString& text, CString name, CString value)
{
    // The old element has to go first, since a lookup takes the first match and would still find
    // the old value. The new element therefore moves to the end of the text.
    RemoveTagToken(text, name);
    text += Format(L"<%s>%s</%s>", name.GetString(), value.GetString(), name.GetString());
}

void CStringHelper::RemoveTagToken(CString& text, CString name)
{
    GetTagToken(text, name, true, nullptr);
}

CString CStringHelper::GetTagProperty(CString tagText, CString name)
{
    int q = FindPropertyAssign(tagText, name, 0);
    if (q < 0)
        return CString();
    CString value;
    bool escaped = false, quoted = false;
    for (int i = q + 1; i < tagText.GetLength(); ++i) {
        wchar_t c = tagText.GetAt(i);
        if (!escaped && c == L'"') {
            if (quoted)
                break;
            quoted = true;
        } else if (!escaped && c == L'\\') {
            escaped = true;
        } else {
            value += c;
            escaped = false;
        }
    }
    // Also drops the blanks between the "=" and the opening quote, which the loop has collected.
    // Blanks at the ends of a quoted value go too.
    value.Trim();
    return value;
}

void CStringHelper::SetTagProperty(CString& tagText, CString name, CString value)
{
    int q = FindPropertyAssign(tagText, name, 1);
    if (q < 0)
        return;
    int end = tagText.GetLength() - 1;
    bool escaped = false, quoted = false;
    for (int i = q + 1; i < tagText.GetLength(); ++i) {
        wchar_t c = tagText.GetAt(i);
        if (!escaped && c == L'"') {
            if (quoted) {
                end = i;
                break;
            }
            quoted = true;
        } else if (!escaped && c == L'\\') {
            // Keeps an escaped quote inside the old value from being taken for its end.
            escaped = true;
        } else {
            escaped = false;
        }
    }
    tagText = tagText.Left(q + 1) + L"\"" + value + L"\"" + tagText.Mid(end + 1);
}
