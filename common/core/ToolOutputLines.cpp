/*
 * Splits a byte stream that arrives in blocks into text lines. Feed carries the unfinished line
 * and the CR state from call to call, so one object serves one stream, and Flush must follow the
 * last block.
 */
#include "ToolOutputLines.h"

void CToolOutputLines::Feed(const char* data, int count, std::vector<CString>& lines)
{
    for (int i = 0; i < count; ++i) {
        char c = data[i];
        if (c == '\n' && m_bAfterCR) {
            m_bAfterCR = false;
            continue;
        }
        m_bAfterCR = c == '\r';
        if (c == '\r' || c == '\n') {
            lines.push_back(I_Convert(m_Pending));
            m_Pending.clear();
        } else {
            // Bytes stay raw until their line ends, so a multi-byte character cut by a block
            // border is still converted whole.
            m_Pending.push_back(c);
        }
    }
}

void CToolOutputLines::Flush(std::vector<CString>& lines)
{
    if (!m_Pending.empty())
        lines.push_back(I_Convert(m_Pending));
    m_Pending.clear();
    m_bAfterCR = false;
}

CString CToolOutputLines::I_Convert(const std::string& bytes)
{
    if (bytes.empty())
        return CString();
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &w[0], n);
    return CString(w.c_str(), n);
}
