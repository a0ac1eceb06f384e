// Wildcard matching shared by the 8-bit and the wide text tools: '*' stands
// for any run of characters (also none), '?' for any single character.
// Callers fold the case of both texts themselves when they want to.
#pragma once
#include <string>

// A text piece matches a star-free pattern piece when, after writing '?' into
// the text at every '?' of the pattern (past the text's end this extends it,
// so trailing question marks may match nothing), the two are equal.
template <class S>
bool I_WildcardPieceMatch(S text, const S& piece)
{
    typedef typename S::value_type Ch;
    for (size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != (Ch)'?')
            continue;
        if (i < text.size())
            text[i] = (Ch)'?';
        else
            text.resize(i + 1, (Ch)'?');
    }
    return text == piece;
}

template <class S>
bool I_WildcardMatch(const S& text, const S& pattern)
{
    typedef typename S::value_type Ch;
    const Ch star = (Ch)'*';
    if (pattern.empty() || (pattern.size() == 1 && pattern[0] == star) || text == pattern)
        return true;
    if (pattern.find(star) == S::npos)
        return I_WildcardPieceMatch(text, pattern);

    // Pieces between the stars; the first is anchored at the start, the
    // last (unless the pattern ends with a star) at the end.
    std::basic_string<Ch> rest = text;
    size_t first = pattern.find(star);
    S head = pattern.substr(0, first);
    if (!I_WildcardPieceMatch(rest.substr(0, head.size()), head))
        return false;
    rest.erase(0, head.size() < rest.size() ? head.size() : rest.size());

    size_t pos = first + 1;
    for (;;) {
        size_t next = pattern.find(star, pos);
        if (next == S::npos)
            break;
        S piece = pattern.substr(pos, next - pos);
        bool found = false;
        for (size_t at = 0; at <= rest.size(); ++at) {
            if (I_WildcardPieceMatch(rest.substr(at, piece.size()), piece)) {
                size_t end = at + piece.size();
                rest.erase(0, end < rest.size() ? end : rest.size());
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        pos = next + 1;
    }
    if (pos >= pattern.size())
        return true; // the pattern ends with a star
    S tail = pattern.substr(pos);
    if (rest.size() < tail.size())
        return false;
    return I_WildcardPieceMatch(rest.substr(rest.size() - tail.size()), tail);
}
