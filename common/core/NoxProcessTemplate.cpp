/*
 * Holds a template's header fields and its tree of items, finds items by name and builds their
 * paths. The template owns its top-level items and each item owns its children, all through raw
 * pointers, so copying and deleting walk the whole tree. Copied items point to the template they
 * were copied into. Searches run depth first from the last sibling to the first and compare names
 * through Key.
 */
#include "NoxProcessTemplate.h"

typedef CNoxProcessTemplate::TemplateItem ITEM;

namespace {
// Works on its own copy, so the stored name keeps its spelling; " Step 1 " compares as "STEP 1".
CNoxString Key(CNoxString text)
{
    text.Trim();
    text.ToUpper();
    return text;
}
} // namespace

ITEM::TemplateItem(CNoxProcessTemplate* owner)
    : m_nUser(-1), m_nStatus(-1), m_nRefID(-1), m_nSortIndex(-1), m_nFlags(0), m_pTemplate(owner)
{
    m_dtCreated.Now();
    // Copied rather than read from the clock again, so both dates of a new item are equal.
    m_dtChanged = m_dtCreated;
}

ITEM::TemplateItem(const TemplateItem& other, CNoxProcessTemplate* owner)
    : m_strName(other.m_strName), m_strDescription(other.m_strDescription), m_strValue(other.m_strValue),
      m_strComment(other.m_strComment), m_dtCreated(other.m_dtCreated), m_dtChanged(other.m_dtChanged),
      m_nUser(other.m_nUser), m_nStatus(other.m_nStatus), m_nRefID(other.m_nRefID),
      m_nSortIndex(other.m_nSortIndex), m_nFlags(other.m_nFlags), m_pTemplate(owner)
{
    // The recursion hands the new owner down, so no item of the copied subtree points back to the
    // source's template.
    for (int i = 0; i < const_cast<TemplateItem&>(other).m_Children.GetSize(); ++i)
        m_Children.Add(new TemplateItem(*const_cast<TemplateItem&>(other).m_Children.GetAt(i), owner));
}

ITEM::~TemplateItem()
{
    // Deleting a child deletes its own children in turn, so pointers to any descendant become
    // invalid.
    for (int i = m_Children.GetSize() - 1; i >= 0; --i)
        delete m_Children.GetAt(i);
}

// The new item belongs to this one; callers must not delete it.
ITEM* ITEM::AddChild()
{
    TemplateItem* item = new TemplateItem(m_pTemplate);
    m_Children.Add(item);
    return item;
}

CNoxProcessTemplate::CNoxProcessTemplate()
    : m_eType(TEMPLATE_TYPE_NONE), m_eStatus(PROCESS_STATUS_NONE), m_nStatusUser(-1), m_nAnlegeUser(-1),
      m_nFreigabeID(-1), m_nTemplateIndex(-1), m_nUserID(-1), m_nFlags(0)
{
}

// Delegating to the default constructor first gives the assignment initialised fields and an empty
// item list to clear.
CNoxProcessTemplate::CNoxProcessTemplate(const CNoxProcessTemplate& other) : CNoxProcessTemplate()
{
    *this = other;
}

CNoxProcessTemplate& CNoxProcessTemplate::operator=(const CNoxProcessTemplate& other)
{
    // Without this test a self-assignment would delete the very items it is about to copy.
    if (this == &other)
        return *this;
    I_DeleteItems();
    m_strTitle = other.m_strTitle;
    m_strRefValue = other.m_strRefValue;
    m_strComment = other.m_strComment;
    m_strSecretInfo = other.m_strSecretInfo;
    m_strUserModul = other.m_strUserModul;
    m_eType = other.m_eType;
    m_dtCreate = other.m_dtCreate;
    m_dtDue = other.m_dtDue;
    m_eStatus = other.m_eStatus;
    m_nStatusUser = other.m_nStatusUser;
    m_nAnlegeUser = other.m_nAnlegeUser;
    m_nFreigabeID = other.m_nFreigabeID;
    m_nTemplateIndex = other.m_nTemplateIndex;
    m_nUserID = other.m_nUserID;
    m_nFlags = other.m_nFlags;
    I_CopyItems(other);
    return *this;
}

CNoxProcessTemplate::~CNoxProcessTemplate() { I_DeleteItems(); }

void CNoxProcessTemplate::I_DeleteItems()
{
    for (int i = m_Items.GetSize() - 1; i >= 0; --i)
        delete m_Items.GetAt(i);
    // The array must not keep the deleted pointers, or the next clearing would delete them again.
    m_Items.RemoveAll();
}

void CNoxProcessTemplate::I_CopyItems(const CNoxProcessTemplate& other)
{
    CNoxArray<TemplateItem*, TemplateItem*>& items = const_cast<CNoxProcessTemplate&>(other).m_Items;
    for (int i = 0; i < items.GetSize(); ++i)
        m_Items.Add(new TemplateItem(*items.GetAt(i), this));
}

ITEM* CNoxProcessTemplate::AddItem()
{
    TemplateItem* item = new TemplateItem(this);
    m_Items.Add(item);
    return item;
}

int CNoxProcessTemplate::GetItemCount() { return m_Items.GetSize(); }

ITEM* CNoxProcessTemplate::GetItem(int index)
{
    if (index < 0 || index >= m_Items.GetSize())
        return nullptr;
    return m_Items.GetAt(index);
}

// The path is passed by value, so each branch consumes its own copy. For "A\B" this item must be
// A, and its children then receive "B".
ITEM* CNoxProcessTemplate::I_FindStepwise(TemplateItem* item, CNoxString path)
{
    if (!item)
        return nullptr;
    CNoxString part = path.GetToken("\\", true, false, false);
    if (Key(part) != Key(item->m_strName))
        return nullptr;
    // Nothing left of the path means that this item is the one sought.
    if (path.IsEmpty())
        return item;
    // A child that matches but leads nowhere does not end the search; an earlier sibling of the
    // same name is tried next.
    for (int i = item->m_Children.GetSize() - 1; i >= 0; --i)
        if (TemplateItem* hit = I_FindStepwise(item->m_Children.GetAt(i), path))
            return hit;
    return nullptr;
}

// The name must already have gone through Key. An item is tested before its children, so it wins
// over a descendant of the same name.
ITEM* CNoxProcessTemplate::I_FindByName(TemplateItem* item, const CNoxString& name)
{
    if (!item)
        return nullptr;
    if (Key(item->m_strName) == name)
        return item;
    for (int i = item->m_Children.GetSize() - 1; i >= 0; --i)
        if (TemplateItem* hit = I_FindByName(item->m_Children.GetAt(i), name))
            return hit;
    return nullptr;
}

ITEM* CNoxProcessTemplate::GetItem(CNoxString path, bool stepwise)
{
    // Used by the name search only; the stepwise search normalises each component itself.
    CNoxString key = Key(path);
    for (int i = m_Items.GetSize() - 1; i >= 0; --i) {
        TemplateItem* hit = stepwise ? I_FindStepwise(m_Items.GetAt(i), path) : I_FindByName(m_Items.GetAt(i), key);
        if (hit)
            return hit;
    }
    return nullptr;
}

// Path holds the names of the items above item when called.
bool CNoxProcessTemplate::I_BuildPath(TemplateItem* item, TemplateItem* wanted, CNoxString& path)
{
    // Compared by address, so items with equal names are not confused. The wanted item's own name
    // is not added.
    if (item == wanted)
        return true;
    // Working on copies keeps names from failed branches out of path, which changes only on
    // success. With C under B under A, the result is "A/B".
    CNoxString below = path;
    below.Append(item->m_strName, "/", false);
    for (int i = item->m_Children.GetSize() - 1; i >= 0; --i) {
        CNoxString trial = below;
        if (I_BuildPath(item->m_Children.GetAt(i), wanted, trial)) {
            path = trial;
            return true;
        }
    }
    return false;
}

CNoxString CNoxProcessTemplate::GetItemPath(TemplateItem* item, bool withOwnName)
{
    // An empty result has several meanings: a null item, one outside this template, or a top-level
    // item asked for without its own name.
    if (!item)
        return CNoxString();
    for (int i = m_Items.GetSize() - 1; i >= 0; --i) {
        CNoxString path;
        if (I_BuildPath(m_Items.GetAt(i), item, path)) {
            if (withOwnName)
                path.Append(item->m_strName, "/", false);
            return path;
        }
    }
    return CNoxString();
}

void CNoxProcessTemplate::DeleteItem(int index)
{
    if (index < 0 || index >= m_Items.GetSize())
        return;
    // The whole subtree goes with the item, and the items behind it move down by one index.
    delete m_Items.GetAt(index);
    m_Items.RemoveAt(index);
}

void CNoxProcessTemplate::Reset()
{
    I_DeleteItems();
    m_strTitle.Clear();
    m_strRefValue.Clear();
    m_strComment.Clear();
    m_strSecretInfo.Clear();
    m_strUserModul.Clear();
    // -1 is also what the constructor puts into these fields.
    m_nStatusUser = m_nAnlegeUser = m_nFreigabeID = m_nTemplateIndex = m_nUserID = -1;
    m_nFlags = 0;
}
