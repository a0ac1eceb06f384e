// The JSON node tree that CNoxJSON (8-bit CNoxString) and CQorJSON (MFC
// CString) share. A node is a name, a kind ("OBJECT", "ARRAY", "STRING",
// "DECIMAL", "INTEGER", "BOOL" or empty), a value text and its children;
// the tree object is itself the root node "[ROOT]".
//
// The reader is small and lenient: values stay text, only the text between
// the first "{" and the last "}" is read, and every element of an array
// becomes a node of kind "ARRAY" named like the member, whose children are
// the element's members; the first element's node holds the whole array
// text as its value, each later one its own element's text. The writer
// writes the element nodes of a member as one array, and an array of values
// as it was read. String
// values and names are decoded (RFC 8259 escapes); the writer escapes them.
// RULES supplies the string type and each class's own number rules.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include <vector>

template <class RULES>
class TNoxJsonNode
{
public:
    typedef typename RULES::String STR;
    typedef typename RULES::Char CH;
    typedef TNoxJsonNode JSON_VAR;

    // Deeper nesting is refused rather than followed (outside input).
    static const int JSON_MAX_DEPTH = 256;

    STR m_strName;
    STR m_strKind;   // always upper case
    STR m_strValue;
    CNoxArray<JSON_VAR*, JSON_VAR*> m_Children;

    TNoxJsonNode() : m_strName(RULES::Lit("[ROOT]")) {}
    TNoxJsonNode(const TNoxJsonNode& other) { I_CopyFrom(other); }
    TNoxJsonNode& operator=(const TNoxJsonNode& other)
    {
        if (this != &other) {
            I_ClearChildren();
            I_CopyFrom(other);
        }
        return *this;
    }
    ~TNoxJsonNode() { I_ClearChildren(); }

    void Reset()
    {
        I_ClearChildren();
        m_strName = RULES::Lit("[ROOT]");
    }

    // The new nodes follow any existing children.
    bool FromString(STR text) { return I_ResolveJson(this, text); }

    STR ToString()
    {
        STR out;
        I_WriteJson(this, out, STR());
        return out;
    }

    JSON_VAR* GetPath(STR path) { return I_ResolvePath(path); }
    JSON_VAR* GetRoot() { return this; }

    int GetChildCount() const { return m_Children.GetSize(); }
    JSON_VAR* GetChild(int index) { return m_Children.GetAt(index); }
    // The last child of that name, or null.
    JSON_VAR* GetLastChild(const STR& name)
    {
        for (int i = m_Children.GetSize() - 1; i >= 0; --i)
            if (m_Children.GetAt(i)->m_strName == name)
                return m_Children.GetAt(i);
        return nullptr;
    }

    // The parser: members of the outermost object of text below node. The
    // text is read by positions, every level from the same text; one walk
    // first pairs the braces (so that no level searches for its end again)
    // and measures the nesting, which refuses too deep a text before any
    // node is made.
    bool I_ResolveJson(JSON_VAR* node, STR& text)
    {
        if (!node)
            return false;
        const int n = RULES::Len(text);
        std::vector<int> match((size_t)n, -1);
        std::vector<int> open;
        int deepest = 0;
        bool quoted = false;
        for (int i = 0; i < n; ++i) {
            CH c = RULES::At(text, i);
            if (quoted) {
                if (c == (CH)'\\')
                    ++i;
                else if (c == (CH)'"')
                    quoted = false;
            } else if (c == (CH)'"') {
                quoted = true;
            } else if (c == (CH)'{') {
                open.push_back(i);
                if ((int)open.size() > deepest)
                    deepest = (int)open.size();
            } else if (c == (CH)'}' && !open.empty()) {
                match[(size_t)open.back()] = i;
                open.pop_back();
            }
        }
        if (deepest > JSON_MAX_DEPTH)
            return false;
        int b = I_SkipBlanks(text, 0, n), e = n;
        while (e > b && I_IsBlank(RULES::At(text, e - 1)))
            --e;
        if (e == b)
            return false;
        int first = -1, last = -1;
        for (int i = b; i < e && first < 0; ++i)
            if (RULES::At(text, i) == (CH)'{')
                first = i;
        for (int i = e - 1; i >= b && last < 0; --i)
            if (RULES::At(text, i) == (CH)'}')
                last = i;
        if (first < 0 || last < first)
            return false;
        bool tooDeep = false;
        bool ok = I_ParseBody(node, text, first + 1, last, 1, tooDeep, &match);
        text = STR();
        return ok;
    }

    // The value reader: up to a "}" or "," outside strings and brackets
    // (which it consumes), trimmed.
    STR I_ReadValue(STR& text)
    {
        int pos = 0;
        STR value = I_ValueAt(text, pos);
        text = RULES::From(text, pos);
        return value;
    }

    // The scope reader: up to the "}" that closes the first "{" (neither of
    // the two kept), untrimmed.
    STR I_ReadScope(STR& text)
    {
        int pos = 0;
        STR scope = I_ScopeAt(text, pos);
        text = RULES::From(text, pos);
        return scope;
    }

    // Tab-indented text; the node's own name is not written.
    void I_WriteJson(JSON_VAR* node, STR& out, STR indent)
    {
        if (!node)
            return;
        out += indent;
        out += RULES::Lit("{\r\n");
        const int count = node->m_Children.GetSize();
        for (int i = 0; i < count; ++i) {
            JSON_VAR* child = node->m_Children.GetAt(i);
            out += indent;
            out += RULES::Lit("\t\"");
            out += I_Escape(child->m_strName);
            out += RULES::Lit("\" : ");
            if (child->m_strKind == RULES::Lit("STRING")) {
                out += RULES::Lit("\"");
                out += I_Escape(child->m_strValue);
                out += RULES::Lit("\"");
            } else if (child->m_strKind == RULES::Lit("OBJECT")) {
                out += RULES::Lit("\r\n");
                I_WriteJson(child, out, indent + RULES::Lit("\t"));
            } else if (child->m_strKind == RULES::Lit("ARRAY")) {
                // The element nodes of one array follow each other under the
                // same name: they are written as one array of objects. A lone
                // element without members whose text is an array (an array
                // of values) is written back as it was read.
                int last = i;
                while (last + 1 < count && node->m_Children.GetAt(last + 1)->m_strKind == RULES::Lit("ARRAY") &&
                       node->m_Children.GetAt(last + 1)->m_strName == child->m_strName)
                    ++last;
                STR text = child->m_strValue;
                RULES::Trim(text);
                const int k = RULES::Len(text);
                if (last == i && child->m_Children.GetSize() == 0 && k >= 2 && RULES::At(text, 0) == (CH)'[' &&
                    RULES::At(text, k - 1) == (CH)']') {
                    out += text;
                } else {
                    out += RULES::Lit("\r\n");
                    out += indent;
                    out += RULES::Lit("[");
                    for (int e = i; e <= last; ++e) {
                        if (e > i)
                            out += RULES::Lit(",\r\n");
                        I_WriteJson(node->m_Children.GetAt(e), out, indent + RULES::Lit("\t"));
                    }
                    out += indent;
                    out += RULES::Lit("]\r\n");
                }
                i = last;
            } else {
                out += child->m_strValue;
            }
            if (i + 1 < count)
                out += RULES::Lit(",");
            out += RULES::Lit("\r\n");
        }
        out += indent;
        out += RULES::Lit("}");
    }

    // "a/b" below this node; "name[i]" picks the element's i-th child of an
    // array element node. The node's own name may begin the path.
    JSON_VAR* I_ResolvePath(STR path)
    {
        STR part = RULES::Token(path, "/");
        RULES::Trim(part);
        RULES::Trim(path);
        const STR& rest = path;
        // The node's own name as the whole path ("[ROOT]" is no index).
        if (m_strName == part && RULES::Len(rest) == 0)
            return this;
        STR name = part;
        long long index = -1;
        const int n = RULES::Len(part);
        int open = RULES::Find(part, (CH)'[');
        if (n > 0 && RULES::At(part, n - 1) == (CH)']' && open >= 0) {
            name = RULES::Sub(part, 0, open);
            STR number = RULES::From(part, open + 1);
            RULES::RemoveAll(number, (CH)']');
            index = RULES::ToIndex(number);
        }
        if (m_strName == name && RULES::Len(rest) == 0 && index < 0)
            return this;
        for (int i = 0; i < m_Children.GetSize(); ++i) {
            JSON_VAR* child = m_Children.GetAt(i);
            if (!(child->m_strName == name))
                continue;
            if (index < 0 || !(child->m_strKind == RULES::Lit("ARRAY")))
                return RULES::Len(rest) == 0 ? child : child->I_ResolvePath(rest);
            if (index < child->m_Children.GetSize())
                return RULES::Len(rest) == 0 ? child : child->m_Children.GetAt((int)index)->I_ResolvePath(rest);
        }
        return nullptr;
    }

    int I_AddChild(STR name, STR kind, STR value)
    {
        JSON_VAR* child = new JSON_VAR;
        child->m_strName = name;
        child->m_strKind = RULES::Upper(kind);
        child->m_strValue = value;
        return m_Children.Add(child);
    }

    void I_ClearChildren()
    {
        for (int i = m_Children.GetSize() - 1; i >= 0; --i)
            delete m_Children.GetAt(i);
        m_Children.RemoveAll();
    }

    // RFC 8259 string escaping: the quote, the backslash and the control characters.
    static STR I_Escape(const STR& text)
    {
        static const char hex[] = "0123456789abcdef";
        STR out;
        const int n = RULES::Len(text);
        for (int i = 0; i < n; ++i) {
            CH c = RULES::At(text, i);
            unsigned code = RULES::Code(c);
            switch (code) {
            case '"': out += RULES::Lit("\\\""); break;
            case '\\': out += RULES::Lit("\\\\"); break;
            case '\b': out += RULES::Lit("\\b"); break;
            case '\f': out += RULES::Lit("\\f"); break;
            case '\n': out += RULES::Lit("\\n"); break;
            case '\r': out += RULES::Lit("\\r"); break;
            case '\t': out += RULES::Lit("\\t"); break;
            default:
                if (code < 0x20) {
                    char esc[7] = {'\\', 'u', '0', '0', hex[code >> 4], hex[code & 15], 0};
                    out += RULES::Lit(esc);
                } else {
                    out += c;
                }
            }
        }
        return out;
    }

    // Decodes the escapes of a string's inside; unknown or cut escapes stay
    // as written.
    static STR I_Unescape(const STR& text)
    {
        if (RULES::Find(text, (CH)'\\') < 0)
            return text;
        STR out;
        const int n = RULES::Len(text);
        for (int i = 0; i < n; ++i) {
            CH c = RULES::At(text, i);
            if (c != (CH)'\\' || i + 1 >= n) {
                out += c;
                continue;
            }
            CH e = RULES::At(text, i + 1);
            unsigned unit = 0;
            switch (RULES::Code(e)) {
            case '"': out += (CH)'"'; ++i; continue;
            case '\\': out += (CH)'\\'; ++i; continue;
            case '/': out += (CH)'/'; ++i; continue;
            case 'b': out += (CH)'\b'; ++i; continue;
            case 'f': out += (CH)'\f'; ++i; continue;
            case 'n': out += (CH)'\n'; ++i; continue;
            case 'r': out += (CH)'\r'; ++i; continue;
            case 't': out += (CH)'\t'; ++i; continue;
            case 'u':
                if (I_Hex4(text, i + 2, unit)) {
                    i += 5;
                    unsigned low = 0;
                    if (unit >= 0xD800 && unit < 0xDC00 && i + 6 < n && RULES::At(text, i + 1) == (CH)'\\' &&
                        RULES::At(text, i + 2) == (CH)'u' && I_Hex4(text, i + 3, low) && low >= 0xDC00 &&
                        low < 0xE000) {
                        RULES::AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        i += 6;
                    } else {
                        RULES::AppendCodePoint(out, unit);
                    }
                    continue;
                }
                break;
            default:
                break;
            }
            out += c;
        }
        return out;
    }

protected:
    static bool I_Hex4(const STR& text, int pos, unsigned& value)
    {
        if (pos + 4 > RULES::Len(text))
            return false;
        value = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned c = RULES::Code(RULES::At(text, pos + k));
            unsigned d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            value = value * 16 + d;
        }
        return true;
    }

    void I_CopyFrom(const TNoxJsonNode& other)
    {
        m_strName = other.m_strName;
        m_strKind = other.m_strKind;
        m_strValue = other.m_strValue;
        for (int i = 0; i < other.m_Children.GetSize(); ++i)
            m_Children.Add(new JSON_VAR(*const_cast<TNoxJsonNode&>(other).m_Children.GetAt(i)));
    }

    static bool I_IsBlank(CH c) { return c == (CH)' ' || c == (CH)'\t' || c == (CH)'\r' || c == (CH)'\n'; }

    static int I_SkipBlanks(const STR& text, int pos) { return I_SkipBlanks(text, pos, RULES::Len(text)); }
    static int I_SkipBlanks(const STR& text, int pos, int end)
    {
        while (pos < end && I_IsBlank(RULES::At(text, pos)))
            ++pos;
        return pos;
    }

    // Both readers walk from pos and cut their result out once; inside a
    // string a backslash takes the next character with it, so an escaped
    // quote does not end the string.
    static STR I_ValueAt(const STR& text, int& pos)
    {
        const int n = RULES::Len(text);
        const int begin = pos;
        int end = n;
        bool quoted = false;
        int brackets = 0;
        while (pos < n) {
            CH c = RULES::At(text, pos++);
            if (quoted) {
                if (c == (CH)'\\')
                    ++pos;
                else if (c == (CH)'"')
                    quoted = false;
            } else if (c == (CH)'"') {
                quoted = true;
            } else if (brackets == 0) {
                if (c == (CH)'}' || c == (CH)',') {
                    end = pos - 1;
                    break;
                }
                if (c == (CH)'[')
                    brackets = 1;
            } else if (c == (CH)'[') {
                ++brackets;
            } else if (c == (CH)']') {
                --brackets;
            }
        }
        if (pos > n)
            pos = n;
        if (end > n)
            end = n;
        STR value = RULES::Sub(text, begin, end - begin);
        RULES::Trim(value);
        return value;
    }

    static STR I_ScopeAt(const STR& text, int& pos)
    {
        const int n = RULES::Len(text);
        const int begin = pos;
        int open = -1, end = n;
        bool quoted = false;
        int depth = 0;
        while (pos < n) {
            CH c = RULES::At(text, pos++);
            if (quoted) {
                if (c == (CH)'\\')
                    ++pos;
                else if (c == (CH)'"')
                    quoted = false;
            } else if (c == (CH)'"') {
                quoted = true;
            } else if (c == (CH)'{') {
                if (++depth == 1 && open < 0)
                    open = pos - 1;
            } else if (c == (CH)'}') {
                if (--depth < 1) {
                    end = pos - 1;
                    break;
                }
            }
        }
        if (pos > n)
            pos = n;
        if (end > n)
            end = n;
        // The "{" that opened the scope and the "}" that closed it are not kept.
        if (open < 0)
            return RULES::Sub(text, begin, end - begin);
        return RULES::Sub(text, begin, open - begin) + RULES::Sub(text, open + 1, end - open - 1);
    }

    // A member name ends at the first ":" outside quotes; its quotes go and
    // its escapes are decoded.
    static STR I_NameAt(const STR& text, int& pos, int n)
    {
        const int begin = pos;
        bool quoted = false;
        int end = n;
        for (; pos < n; ++pos) {
            CH c = RULES::At(text, pos);
            if (quoted && c == (CH)'\\') {
                ++pos;
            } else if (c == (CH)'"') {
                quoted = !quoted;
            } else if (!quoted && c == (CH)':') {
                end = pos++;
                break;
            }
        }
        STR raw = RULES::Sub(text, begin, (end < n ? end : n) - begin);
        RULES::Trim(raw);
        const int k = RULES::Len(raw);
        // The usual name: quoted, with no quote or backslash inside.
        if (k >= 2 && RULES::At(raw, 0) == (CH)'"' && RULES::At(raw, k - 1) == (CH)'"') {
            bool plain = true;
            for (int i = 1; i < k - 1 && plain; ++i) {
                CH c = RULES::At(raw, i);
                plain = c != (CH)'"' && c != (CH)'\\';
            }
            if (plain)
                return RULES::Sub(raw, 1, k - 2);
        }
        STR kept;
        for (int i = 0; i < k; ++i) {
            CH c = RULES::At(raw, i);
            if (c == (CH)'\\' && i + 1 < k) {
                kept += c;
                kept += RULES::At(raw, ++i);
            } else if (c != (CH)'"') {
                kept += c;
            }
        }
        STR name = I_Unescape(kept);
        return name;
    }

    // The member text [begin, end) of an object (the inside of its braces)
    // below node. match pairs each "{" of text with its "}" (null: pairs are
    // searched as they are needed, for texts made up on the way).
    bool I_ParseBody(JSON_VAR* node, const STR& text, int begin, int end, int depth, bool& tooDeep,
                     const std::vector<int>* match)
    {
        if (depth > JSON_MAX_DEPTH) {
            tooDeep = true;
            return false;
        }
        int pos = I_SkipBlanks(text, begin, end);
        int n = end;
        while (n > pos && I_IsBlank(RULES::At(text, n - 1)))
            --n;
        while (pos < n) {
            STR name = I_NameAt(text, pos, n);
            pos = I_SkipBlanks(text, pos, n);
            if (pos >= n)
                return false;
            if (RULES::At(text, pos) == (CH)'{') {
                int open = pos;
                int close = I_CloseOf(text, open, n, match);
                pos = close < n ? close + 1 : n;
                int index = node->I_AddChild(name, RULES::Lit("OBJECT"), STR());
                if (!I_ParseBody(node->m_Children.GetAt(index), text, open + 1, close, depth + 1, tooDeep, match))
                    return false;
                pos = I_SkipBlanks(text, pos, n);
                if (pos < n && RULES::At(text, pos) == (CH)',')
                    ++pos;
                continue;
            }
            int vb = 0, ve = 0;
            I_ValueRange(text, pos, n, vb, ve);
            const int k = ve - vb;
            if (k > 0 && RULES::At(text, vb) == (CH)'[' && RULES::At(text, ve - 1) == (CH)']') {
                I_ParseArray(node, name, text, vb, ve, depth, tooDeep, match);
                if (tooDeep)
                    return false;
                continue;
            }
            STR value = RULES::Sub(text, vb, k);
            STR lower = k <= 5 ? RULES::Lower(value) : STR();
            STR kind;
            if (lower == RULES::Lit("true") || lower == RULES::Lit("false")) {
                kind = RULES::Lit("BOOL");
            } else if (k > 0 && RULES::At(value, 0) == (CH)'"' && RULES::At(value, k - 1) == (CH)'"') {
                kind = RULES::Lit("STRING");
                if (k >= 4) {
                    value = RULES::Sub(value, 1, k - 2);
                } else {
                    RULES::RemoveAll(value, (CH)'"');
                }
                value = I_Unescape(value);
            } else if (RULES::IsNumber(value)) {
                kind = RULES::Find(value, (CH)'.') >= 0 ? RULES::Lit("DECIMAL") : RULES::Lit("INTEGER");
            }
            node->I_AddChild(name, kind, value);
        }
        return true;
    }

    // The array [vb, ve) of the member name: every element becomes a node of
    // kind "ARRAY" named like the member, the element's members its children
    // (an element that is no object gives a node without children). The
    // first element's node holds the whole array text as its value, each
    // later one its own element's text: one copy of the array, not one per
    // element.
    void I_ParseArray(JSON_VAR* node, const STR& name, const STR& text, int vb, int ve, int depth, bool& tooDeep,
                      const std::vector<int>* match)
    {
        const int m = ve - 1;
        int at = vb + 1;
        bool firstElement = true;
        while (at < m) {
            const int elementBegin = at;
            // The first "{" outside strings from here.
            int open = -1;
            bool quoted = false;
            for (int i = at; i < m && open < 0; ++i) {
                CH c = RULES::At(text, i);
                if (quoted) {
                    if (c == (CH)'\\')
                        ++i;
                    else if (c == (CH)'"')
                        quoted = false;
                } else if (c == (CH)'"') {
                    quoted = true;
                } else if (c == (CH)'{') {
                    open = i;
                }
            }
            int close = open < 0 ? m : I_CloseOf(text, open, m, match);
            at = close < m ? close + 1 : m;
            int elementEnd = close < m ? close + 1 : m;
            bool blankBefore = open >= 0;
            for (int i = elementBegin; i < open && blankBefore; ++i)
                blankBefore = I_IsBlank(RULES::At(text, i));
            at = I_SkipBlanks(text, at, m);
            if (at < m && RULES::At(text, at) == (CH)',')
                at = I_SkipBlanks(text, at + 1, m);

            STR value;
            if (firstElement) {
                value = RULES::Sub(text, vb, ve - vb);
            } else {
                int b = I_SkipBlanks(text, elementBegin, elementEnd), e = elementEnd;
                while (e > b && I_IsBlank(RULES::At(text, e - 1)))
                    --e;
                value = RULES::Sub(text, b, e - b);
            }
            firstElement = false;
            int index = node->I_AddChild(name, RULES::Lit("ARRAY"), value);
            JSON_VAR* element = node->m_Children.GetAt(index);
            if (blankBefore) {
                I_ParseBody(element, text, open + 1, close, depth + 1, tooDeep, match);
            } else {
                // Text before the element's "{" (or no "{" at all) belongs to
                // its members, as the lenient reader has always taken it.
                STR inner = open < 0 ? RULES::Sub(text, elementBegin, m - elementBegin)
                                     : RULES::Sub(text, elementBegin, open - elementBegin) +
                                           RULES::Sub(text, open + 1, close - open - 1);
                RULES::Trim(inner);
                I_ParseBody(element, inner, 0, RULES::Len(inner), depth + 1, tooDeep, nullptr);
            }
            if (tooDeep)
                return;
        }
    }

    // The "}" that closes the "{" at open, before end; end when there is none.
    static int I_CloseOf(const STR& text, int open, int end, const std::vector<int>* match)
    {
        if (match) {
            int close = (*match)[(size_t)open];
            return close >= 0 && close < end ? close : end;
        }
        bool quoted = false;
        int depth = 0;
        for (int i = open; i < end; ++i) {
            CH c = RULES::At(text, i);
            if (quoted) {
                if (c == (CH)'\\')
                    ++i;
                else if (c == (CH)'"')
                    quoted = false;
            } else if (c == (CH)'"') {
                quoted = true;
            } else if (c == (CH)'{') {
                ++depth;
            } else if (c == (CH)'}' && --depth < 1) {
                return i;
            }
        }
        return end;
    }

    // I_ValueAt on [pos, end): the trimmed value as the range [vb, ve).
    static void I_ValueRange(const STR& text, int& pos, int end, int& vb, int& ve)
    {
        const int begin = pos;
        int stop = end;
        bool quoted = false;
        int brackets = 0;
        while (pos < end) {
            CH c = RULES::At(text, pos++);
            if (quoted) {
                if (c == (CH)'\\')
                    ++pos;
                else if (c == (CH)'"')
                    quoted = false;
            } else if (c == (CH)'"') {
                quoted = true;
            } else if (brackets == 0) {
                if (c == (CH)'}' || c == (CH)',') {
                    stop = pos - 1;
                    break;
                }
                if (c == (CH)'[')
                    brackets = 1;
            } else if (c == (CH)'[') {
                ++brackets;
            } else if (c == (CH)']') {
                --brackets;
            }
        }
        if (pos > end)
            pos = end;
        if (stop > end)
            stop = end;
        vb = I_SkipBlanks(text, begin, stop);
        ve = stop;
        while (ve > vb && I_IsBlank(RULES::At(text, ve - 1)))
            --ve;
    }
};
