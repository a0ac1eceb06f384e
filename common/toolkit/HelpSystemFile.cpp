// The help file reader of CHelpSystem and its topic tree.
#include "HelpSystem.h"
#include "StringHelper.h"
#include "XMemFile.h"
#include <algorithm>
#include <vector>

// ---- CHelpSystem::CTopic ------------------------------------------------------------

CHelpSystem::CTopic::CTopic() : m_nId(0) {}

CHelpSystem::CTopic::~CTopic() { RemoveAll(); }

CHelpSystem::CTopic* CHelpSystem::CTopic::AddChild()
{
    CTopic* child = new CTopic();
    m_Children.Add(child);
    return child;
}

void CHelpSystem::CTopic::RemoveAll()
{
    for (int i = m_Children.GetSize() - 1; i >= 0; i--) {
        CTopic* child = m_Children[i];
        child->RemoveAll();
        delete child;
    }
    m_Children.RemoveAll();
}

CHelpSystem::CTopic* CHelpSystem::CTopic::FindById(int id)
{
    if (m_nId == id)
        return this;
    for (int i = m_Children.GetSize() - 1; i >= 0; i--)
        if (CTopic* found = m_Children[i]->FindById(id))
            return found;
    return nullptr;
}

CHelpSystem::CTopic* CHelpSystem::CTopic::FindByTitle(CString title)
{
    if (m_sTitle == title)
        return this;
    for (int i = m_Children.GetSize() - 1; i >= 0; i--)
        if (CTopic* found = m_Children[i]->FindByTitle(title))
            return found;
    return nullptr;
}

void CHelpSystem::CTopic::SortChildren(bool ascending)
{
    std::vector<CTopic*> order;
    for (int i = 0; i < m_Children.GetSize(); i++)
        order.push_back(m_Children[i]);
    std::stable_sort(order.begin(), order.end(), [ascending](const CTopic* a, const CTopic* b) {
        int c = a->m_sTitle.Compare(b->m_sTitle);
        return ascending ? c < 0 : c > 0;
    });
    for (int i = 0; i < (int)order.size(); i++)
        m_Children[i] = order[(size_t)i];
}

// ---- reading a help file -----------------------------------------------------------

CHelpSystem::CTopic* CHelpSystem::AddEntry() { return m_Root.AddChild(); }

void CHelpSystem::Reset() { m_Root.RemoveAll(); }

bool CHelpSystem::LoadFromFile(CString path)
{
    Reset();
    if (path.IsEmpty())
        return false;
    CXMemFile file;
    if (!file.Load(path))
        return false;

    CNoxArray<TFORM> formats;
    CString text, title;
    int parent = 0, id = 0;
    // An ENDENTRY needs an ENTRY before it; one without is dropped.
    bool open = false;

    // The reader goes on to the very end: a last line without line feed is
    // read whole like every other line.
    while (!file.GetEOF()) {
        CString line = file.ReadLine();
        if (line.Left(1) == L";")
            continue;
        if (line.Left(1) != L"#") {
            text += line + L"\r\n";
            continue;
        }
        CString keyword = line, argument;
        int colon = line.Find(L':');
        if (colon >= 0) {
            keyword = line.Left(colon);
            argument = line.Mid(colon + 1);
            argument.TrimLeft();
        }
        keyword.Trim();
        keyword.MakeUpper();
        keyword.Remove(L'#');
        keyword.TrimLeft();

        if (keyword == L"FORMAT") {
            int equal = argument.Find(L'=');
            if (equal < 0)
                continue;
            TFORM format;
            format.sName = argument.Left(equal);
            format.sName.Trim();
            CString value = argument.Mid(equal + 1);
            value.Trim();
            format.sReplacement = CString(L"\a") + value + L"\a";
            formats.Add(format);
        } else if (keyword == L"ENTRY") {
            text.Empty();
            CString rest = argument;
            int first = rest.Find(L':');
            CString parentText = first >= 0 ? rest.Left(first) : rest;
            rest = first >= 0 ? rest.Mid(first + 1) : CString();
            int second = rest.Find(L':');
            CString idText = second >= 0 ? rest.Left(second) : rest;
            title = second >= 0 ? rest.Mid(second + 1) : CString();
            parentText.Trim();
            idText.Trim();
            title.Trim();
            parent = CStringHelper::ToInt(parentText);
            id = CStringHelper::ToInt(idText);
            open = true;
        } else if (keyword == L"ENDENTRY") {
            if (!open)
                continue;
            open = false;
            // Only 0 names the root; other numbers are looked up below it.
            CTopic* parentTopic = nullptr;
            if (parent == 0) {
                parentTopic = &m_Root;
            } else {
                for (int i = m_Root.m_Children.GetSize() - 1; i >= 0 && !parentTopic; i--)
                    parentTopic = m_Root.m_Children[i]->FindById(parent);
            }
            if (!parentTopic)
                continue;
            CString body = text;
            for (int i = 0; i < formats.GetSize(); i++)
                if (!formats[i].sName.IsEmpty())
                    body.Replace(formats[i].sName, formats[i].sReplacement);
            body.Replace(L"\t", L"    ");
            CTopic* topic = parentTopic->AddChild();
            topic->m_nId = id;
            topic->m_sTitle = title;
            topic->m_sText = body;
        }
    }
    return true;
}
