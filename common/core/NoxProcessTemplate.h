// CNoxProcessTemplate: a workflow template, a header and a tree of
// template items addressed by name paths.
#pragma once
#include "NoxString.h"
#include "NoxTime.h"

class CMN_API CNoxProcessTemplate
{
public:
    enum TemplateType : int
    {
        TEMPLATE_TYPE_NONE = 0,
    };
    enum ProcessStatus : int
    {
        PROCESS_STATUS_NONE = 0,
    };

    class CMN_API TemplateItem
    {
    public:
        // One entry of a list of values.
        struct CMN_API DataLOV_Entry
        {
            CNoxString m_strKey;
            CNoxString m_strText;
            CNoxArray<CNoxString, const CNoxString&> m_Values;
        };

        explicit TemplateItem(CNoxProcessTemplate* owner);
        // A copy takes its own copy of the subtree.
        TemplateItem(const TemplateItem& other, CNoxProcessTemplate* owner);
        ~TemplateItem();
        TemplateItem(const TemplateItem&) = delete;
        TemplateItem& operator=(const TemplateItem&) = delete;

        CNoxString m_strName;   // used by the paths
        CNoxString m_strDescription;
        CNoxString m_strValue;
        CNoxString m_strComment;
        CNoxArray<TemplateItem*, TemplateItem*> m_Children;
        CNoxTime m_dtCreated;   // both dates: the moment of creation
        CNoxTime m_dtChanged;
        int m_nUser;
        int m_nStatus;
        int m_nRefID;
        int m_nSortIndex;
        int m_nFlags;
        CNoxProcessTemplate* m_pTemplate;

        // Adds a child item of the same template.
        TemplateItem* AddChild();
    };

    CNoxProcessTemplate();
    CNoxProcessTemplate(const CNoxProcessTemplate& other);
    CNoxProcessTemplate& operator=(const CNoxProcessTemplate& other);
    ~CNoxProcessTemplate();

    CNoxString GetTitle() { return m_strTitle; }
    void SetTitle(CNoxString text) { m_strTitle = text; }
    CNoxString GetRefValue() { return m_strRefValue; }
    void SetRefValue(CNoxString text) { m_strRefValue = text; }
    CNoxString GetComment() { return m_strComment; }
    void SetComment(CNoxString text) { m_strComment = text; }
    CNoxString GetSecretInfo() { return m_strSecretInfo; }
    void SetSecretInfo(CNoxString text) { m_strSecretInfo = text; }
    CNoxString GetUserModul() { return m_strUserModul; }
    void SetUserModul(CNoxString text) { m_strUserModul = text; }
    TemplateType GetType() { return m_eType; }
    void SetType(TemplateType type) { m_eType = type; }
    CNoxTime GetCreateDate() { return m_dtCreate; }
    void SetCreateDate(CNoxTime date) { m_dtCreate = date; }
    CNoxTime GetDueDate() { return m_dtDue; }
    void SetDueDate(CNoxTime date) { m_dtDue = date; }
    ProcessStatus GetStatus() { return m_eStatus; }
    void SetStatus(ProcessStatus status) { m_eStatus = status; }
    int GetStatusUser() { return m_nStatusUser; }
    void SetStatusUser(int id) { m_nStatusUser = id; }
    int GetAnlegeUser() { return m_nAnlegeUser; }
    void SetAnlegeUser(int id) { m_nAnlegeUser = id; }
    int GetFreigabeID() { return m_nFreigabeID; }
    void SetFreigabeID(int id) { m_nFreigabeID = id; }
    int GetTemplateIndex() { return m_nTemplateIndex; }
    void SetTemplateIndex(int index) { m_nTemplateIndex = index; }
    int GetUserID() { return m_nUserID; }
    void SetUserID(int id) { m_nUserID = id; }
    DWORD GetFlags() { return m_nFlags; }
    void SetFlags(DWORD flags) { m_nFlags = flags; }

    TemplateItem* AddItem();
    int GetItemCount();
    TemplateItem* GetItem(int index);
    // Stepwise: components split at backslashes, matched one per level;
    // otherwise the whole path is one name searched in the whole tree.
    // Names compare trimmed and upper-cased; the last of equal names wins.
    TemplateItem* GetItem(CNoxString path, bool stepwise);
    // Names from the top-level item down to the item's parent, joined by
    // "/", with the item's own name at the end when asked for.
    CNoxString GetItemPath(TemplateItem* item, bool withOwnName);
    void DeleteItem(int index);
    // Empties items, texts, user and index fields and flags; type, status
    // and dates stay.
    void Reset();

protected:
    static TemplateItem* I_FindStepwise(TemplateItem* item, CNoxString path);
    static TemplateItem* I_FindByName(TemplateItem* item, const CNoxString& name);
    static bool I_BuildPath(TemplateItem* item, TemplateItem* wanted, CNoxString& path);
    void I_DeleteItems();
    void I_CopyItems(const CNoxProcessTemplate& other);

    CNoxString m_strTitle;
    CNoxString m_strRefValue;
    CNoxString m_strComment;
    CNoxString m_strSecretInfo;
    CNoxString m_strUserModul;
    TemplateType m_eType;
    CNoxArray<TemplateItem*, TemplateItem*> m_Items;
    CNoxTime m_dtCreate;
    CNoxTime m_dtDue;
    ProcessStatus m_eStatus;
    int m_nStatusUser;
    int m_nAnlegeUser;
    int m_nFreigabeID;
    int m_nTemplateIndex;
    int m_nUserID;
    DWORD m_nFlags;
};
