/*
 * Keeps a device record in memory and carries it to and from an enciphered XML file. Load empties
 * the record, has the file deciphered and checked, strips the XML declaration and copies
 * attributes and child lists into the public fields. Save builds the same tree from those fields
 * and writes it to filePath, so the element names and text replacements on the two sides have to
 * match. The three lists are fixed arrays, each with its own count, and only slots below the count
 * are in use. MovePort and the Remove methods reorder entries in memory without touching the file.
 */
#include "HardwareConfig.h"
#include "AfxCodePage.h"
#include "DebugTrace.h"
#include "Encryption.h"
#include "QorXmlDom.h"
#include "StringHelper.h"

namespace {

CString Lower(CString text)
{
    text.MakeLower();
    return text;
}

// The value of the node's first attribute, whatever it is called.
CString FirstAttribute(CQorXmlDomNode* node)
{
    // A missing attribute list and an empty one both give an empty string, so callers need no
    // check of their own.
    CStringArray* names = node->GetAttributes();
    return names && names->GetSize() > 0 ? node->GetAttributeValue(names->GetAt(0)) : CString();
}

CQorXmlDomNode* AddChild(CQorXmlDomNode* parent, LPCWSTR name)
{
    return parent->InsertChildNode(name, -1);   // appended
}

void WriteList(CQorXmlDomNode* device, LPCWSTR listName, LPCWSTR entryName, CHardwareConfig::PORTENTRY* entries,
               int count)
{
    // The list element is written even for a count of 0. The loops check the array sizes as well
    // as the counts, because the counts are public and can be set from outside.
    CQorXmlDomNode* list = AddChild(device, listName);
    for (int i = 0; i < count && i < CHardwareConfig::MAX_ENTRIES; ++i) {
        const CHardwareConfig::PORTENTRY& entry = entries[i];
        CQorXmlDomNode* node = AddChild(list, entryName);
        node->SetAttribute(L"name", entry.name);
        for (int m = 0; m < entry.muteCount && m < CHardwareConfig::MAX_MUTES; ++m)
            AddChild(node, L"mutes")->SetAttribute(L"name", entry.mutes[m]);
        AddChild(node, L"symbol")->SetAttribute(L"name", entry.symbol);
    }
}

} // namespace

CHardwareConfig::PORTENTRY::PORTENTRY() : muteCount(0) {}

void CHardwareConfig::PORTENTRY::Clear()
{
    name.Empty();
    symbol.Empty();
    // Goes through every slot, not just the first muteCount, so that no text stays behind above
    // the count.
    for (int i = 0; i < MAX_MUTES; ++i)
        mutes[i].Empty();
    muteCount = 0;
}

// The object holds its 150 entries inline, each with 52 strings, which makes 7800 CStrings in the
// lists alone; creating or copying a record is not cheap.
CHardwareConfig::CHardwareConfig()
    : inputCount(0), outputCount(0), moduleCount(0), ext(false), dataLog(false), loaded(false), modified(false),
      id(0), date(0.0)
{
}

// The bound is the capacity, not inputCount, so a slot can be filled before the count is raised.
// The pointer leads into the record and is valid only as long as the record lives.
CHardwareConfig::PORTENTRY* CHardwareConfig::GetInput(int i)
{
    return i >= 0 && i < MAX_ENTRIES ? &inputs[i] : nullptr;
}

CHardwareConfig::PORTENTRY* CHardwareConfig::GetOutput(int i)
{
    return i >= 0 && i < MAX_ENTRIES ? &outputs[i] : nullptr;
}

CHardwareConfig::PORTENTRY* CHardwareConfig::GetModule(int i)
{
    return i >= 0 && i < MAX_ENTRIES ? &modules[i] : nullptr;
}

namespace {

void RemoveEntry(CHardwareConfig::PORTENTRY* entries, int& count, int i)
{
    // A count above the capacity is refused too, since entries[count - 1] would then lie outside
    // the array.
    if (i < 0 || i >= count || count > CHardwareConfig::MAX_ENTRIES)
        return;
    // Removing place 0 of A, B, C gives B, C, C; clearing slot 2 and lowering the count to 2
    // leaves B, C.
    for (int k = i; k < count - 1; ++k)
        entries[k] = entries[k + 1];
    entries[count - 1].Clear();
    --count;
}

} // namespace

void CHardwareConfig::RemoveInput(int i) { RemoveEntry(inputs, inputCount, i); }

void CHardwareConfig::RemoveOutput(int i) { RemoveEntry(outputs, outputCount, i); }

void CHardwareConfig::RemoveModule(int i) { RemoveEntry(modules, moduleCount, i); }

void CHardwareConfig::SetFilePath(CString path)
{
    filePath = path;
    // The later of the two separators wins and stays part of the folder. Without any separator
    // both searches give -1 and the folder is empty.
    const int cut = path.ReverseFind(L'\\') > path.ReverseFind(L'/') ? path.ReverseFind(L'\\') : path.ReverseFind(L'/');
    folder = cut < 0 ? CString() : path.Left(cut + 1);
    loaded = false;
}

void CHardwareConfig::I_Warn(const CString& text)
{
    if (warn)
        warn(text);
    else
        GetDebugTrace()->WriteLogFile(text);
}

// Each child of the list becomes an entry, whatever its element name; a null list gives a count of
// 0. Slots behind the final count are not cleared here, Load does that beforehand.
void CHardwareConfig::ReadPortLists(CQorXmlDomNode* list, PORTENTRY* entries, int* count)
{
    *count = 0;
    if (!list)
        return;
    for (int c = 0; list->GetChild(c); ++c) {
        // The record holds MAX_ENTRIES entries; further ones are not read.
        if (*count >= MAX_ENTRIES)
            break;
        CQorXmlDomNode* child = list->GetChild(c);
        PORTENTRY& entry = entries[(*count)++];
        entry.Clear();
        entry.name = FirstAttribute(child);
        for (int k = 0; child->GetChild(k); ++k) {
            CQorXmlDomNode* item = child->GetChild(k);
            CString itemName = Lower(item->GetName());
            if (itemName == L"mutes") {
                // Mutes beyond the capacity are dropped without a message; the entry itself stays.
                if (entry.muteCount < MAX_MUTES)
                    entry.mutes[entry.muteCount++] = FirstAttribute(item);
            } else if (itemName == L"symbol") {
                entry.symbol = FirstAttribute(item);
            }
        }
    }
}

bool CHardwareConfig::Load(CString path)
{
    // Path and folder are set before anything can fail, so they name the requested file even when
    // Load returns false.
    filePath = path;
    int cut = path.ReverseFind(L'\\') > path.ReverseFind(L'/') ? path.ReverseFind(L'\\') : path.ReverseFind(L'/');
    folder = cut < 0 ? CString() : path.Left(cut + 1);

    // A template without a name must not report the previous one's.
    inputCount = outputCount = moduleCount = 0;
    ext = dataLog = loaded = modified = false;
    id = 0;
    for (int i = 0; i < MAX_ENTRIES; ++i) {
        inputs[i].Clear();
        outputs[i].Clear();
        modules[i].Clear();
    }
    description.Empty();
    version.Empty();
    name.Empty();
    url.Empty();
    imageFile.Empty();
    date = COleDateTime(0.0);

    CEncryption cipher(CEncryption::GetDataFileKey());
    CString storedMd5;
    bool md5Matches = false;
    BYTE* data = nullptr;
    int length = 0;
    if (!cipher.LoadCryptFile(path, &storedMd5, &md5Matches, &data, &length))
        return false;
    // A file without a stored digest gets no warning. The handler runs in the middle of Load, when
    // the paths are set but the other fields are still empty.
    if (!storedMd5.IsEmpty() && !md5Matches)
        I_Warn(L"Hardware template \"" + path + L"\": the checksum does not match; the file may be damaged");
    std::wstring wide = data && length > 0 ? AfxCodePageToWide((LPCSTR)data, length, CP_ACP) : std::wstring();
    delete[] data;
    CString text(wide.c_str());

    // Without the declaration and the white space behind it.
    if (text.Left(5) == L"<?xml") {
        // With a line break and two blanks behind the declaration, the first cut leaves them in
        // front of "<device", and the second lets the text start at its "<". If no "<" follows,
        // the text becomes empty.
        int close = text.Find(L'>');
        text = text.Mid(close + 1);
        int open = text.Find(L'<');
        text = open < 0 ? CString() : L"<" + text.Mid(open + 1);
    }

    CQorXmlDom dom;
    CQorXmlDomNode* root = dom.CreateInMemory();
    if (!root)
        return false;
    CQorXmlDomNode* device = dom.ToXml(root, text, false);
    if (!device)
        return false;

    if (Lower(device->GetName()) == L"device") {
        CStringArray* names = device->GetAttributes();
        for (INT_PTR i = 0; names && i < names->GetSize(); ++i) {
            // Compared in lower case, since Save writes "DataLog", "URL" and "ImageFile" in mixed
            // case; the value is fetched by the spelling found in the file. The date is cut by
            // position: 2021/03/07 gives 2021, 03 and 07, whatever the separators are.
            CString attribute = Lower(names->GetAt(i));
            CString value = device->GetAttributeValue(names->GetAt(i));
            if (attribute == L"ext")
                ext = Lower(value) == L"true";
            else if (attribute == L"id")
                id = (WORD)(CStringHelper::FromHex(value) & 0xFFFF);
            else if (attribute == L"date")
                date.SetDate(CStringHelper::ToInt(value.Mid(0, 4)), CStringHelper::ToInt(value.Mid(5, 2)),
                             CStringHelper::ToInt(value.Mid(8, 2)));
            else if (attribute == L"version")
                version = value;
            else if (attribute == L"name")
                name = value;
            else if (attribute == L"datalog")
                dataLog = CStringHelper::ToInt(value) != 0;
            else if (attribute == L"url")
                url = value;
            else if (attribute == L"imagefile")
                imageFile = value;
        }
        for (int c = 0; device->GetChild(c); ++c) {
            CQorXmlDomNode* child = device->GetChild(c);
            CString childName = Lower(child->GetName());
            if (childName == L"description") {
                // Save stores entity forms and "[br]" for line breaks; the
                // writer sets the text off from its tags by a blank.
                CString plain = child->GetValue();
                plain.Trim();
                dom.ReplaceUnreadableCharacters(plain, false);
                plain.Replace(L"[br]", L"\r\n");
                description = plain;
            } else if (childName == L"inputs") {
                ReadPortLists(child, inputs, &inputCount);
            } else if (childName == L"outputs") {
                ReadPortLists(child, outputs, &outputCount);
            } else if (childName == L"moduls") {
                ReadPortLists(child, modules, &moduleCount);
            }
        }
    }
    // Set even without a name: loaded tells that the file was read, the return value that it named
    // a device.
    loaded = true;
    delete device;
    return !name.IsEmpty();
}

bool CHardwareConfig::Save()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString dateText;
    // Today's date goes into the file; the date field of the record keeps its value until the next
    // Load.
    dateText.Format(L"%.4d/%.2d/%.2d", (int)now.wYear, (int)now.wMonth, (int)now.wDay);
    CString text = description;
    // Dropping the CR first gives one "[br]" for CR LF and for a lone LF alike. Load turns each
    // back into CR LF.
    text.Remove(L'\r');
    text.Replace(L"\n", L"[br]");

    CQorXmlDom dom;
    dom.ReplaceUnreadableCharacters(text, true);
    CQorXmlDomNode* root = dom.CreateInMemory();
    if (!root)
        return false;
    root->SetName(L"xml");
    root->SetAttribute(L"version", L"1.0");
    root->SetAttribute(L"encoding", L"UTF-16");
    root->SetCommand();
    CQorXmlDomNode* device = AddChild(root, L"device");
    device->SetAttribute(L"ext", L"false");
    device->SetAttribute(L"id", L"0x" + CStringHelper::ToHex((ULONGLONG)id, 4, false));
    device->SetAttribute(L"date", dateText);
    // The version the user gave the template, as typed.
    device->SetAttribute(L"version", version);
    device->SetAttribute(L"name", name);
    device->SetAttribute(L"DataLog", dataLog ? L"1" : L"0");
    device->SetAttribute(L"URL", url);
    device->SetAttribute(L"ImageFile", imageFile);
    AddChild(device, L"description")->SetValue(text);
    WriteList(device, L"inputs", L"input", inputs, inputCount);
    WriteList(device, L"outputs", L"output", outputs, outputCount);
    WriteList(device, L"moduls", L"modul", modules, moduleCount);
    return dom.Save(filePath, CEncryption::GetDataFileKey());
}

bool CHardwareConfig::MovePort(CString kind, int index, int step)
{
    if (step == 0)
        return false;
    kind.MakeUpper();
    PORTENTRY* list = nullptr;
    int count = 0;
    if (kind == L"INPUT") {
        list = inputs;
        count = inputCount;
    } else if (kind == L"OUTPUT") {
        list = outputs;
        count = outputCount;
    } else if (kind == L"MODUL") {
        list = modules;
        count = moduleCount;
    } else {
        return false;
    }
    if (count <= 0)
        return false;
    // With three entries, index 0 and step 2 give target 2. Index 0 and step -1 give -1, which the
    // range check below rejects.
    int target = step < -1 ? 0 : step > 1 ? count - 1 : index + step;
    if (index < 0 || index >= count || target < 0 || target >= count || index == target)
        return false;
    // The copy is needed because the shift or swap overwrites list[index].
    PORTENTRY moved = list[index];
    if (step == -2 || step < -1) {
        // Counts down so that each slot is read before it is overwritten: moving place 2 of A, B,
        // C to the front gives A, B, B, then A, A, B, and finally C, A, B.
        for (int i = index; i > 0; --i)
            list[i] = list[i - 1];
        list[0] = moved;
    } else if (step > 1) {
        for (int i = index; i < count - 1; ++i)
            list[i] = list[i + 1];
        list[count - 1] = moved;
    } else {
        list[index] = list[target];
        list[target] = moved;
    }
    return true;
}
