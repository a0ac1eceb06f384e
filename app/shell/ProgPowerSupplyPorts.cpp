// The port search of the power supplies: the COM ports of the device list
// (SetupAPI) and the choice of the port by description and hardware id,
// confirmed by the supply's identity probe.
#include "ProgPowerSupply.h"
#include "PowerSupplyCommands.h"
#include <setupapi.h>
#include <vector>

namespace {

// Setup class of ports (COM and LPT).
const GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

CString DeviceText(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property)
{
    DWORD type = 0, size = 0;
    SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type, nullptr, 0, &size);
    if (size == 0 || (type != REG_SZ && type != REG_MULTI_SZ && type != REG_EXPAND_SZ))
        return CString();
    // Room for the terminators a value may lack.
    std::vector<BYTE> buffer(size + 2 * sizeof(wchar_t), 0);
    if (!SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type, buffer.data(), size, nullptr))
        return CString();
    // A multi-string gives its first string.
    return CString((const wchar_t*)buffer.data());
}

bool Has(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

} // namespace

int QueryPortNumber(HKEY key)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return -1;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
        return -1;
    std::vector<BYTE> buffer(size + sizeof(wchar_t), 0);
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return -1;
    CString name((const wchar_t*)buffer.data());
    if (name.GetLength() < 4 || name.Left(3).CompareNoCase(L"COM") != 0)
        return -1;
    int number = 0;
    for (int i = 3; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        if (c < L'0' || c > L'9' || number > 100000)
            return -1;
        number = number * 10 + (c - L'0');
    }
    return number;
}

bool EnumerateSerialPorts(CNoxArray<int, int>& ports, CStringArray& descriptions, CStringArray& hardwareIds)
{
    ports.RemoveAll();
    descriptions.RemoveAll();
    hardwareIds.RemoveAll();
    HDEVINFO list = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (list == INVALID_HANDLE_VALUE)
        return false;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof(device);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(list, i, &device); ++i) {
        HKEY key = SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        int number = QueryPortNumber(key);
        RegCloseKey(key);
        if (number < 0)
            continue;
        ports.Add(number);
        descriptions.Add(DeviceText(list, device, SPDRP_DEVICEDESC));
        hardwareIds.Add(DeviceText(list, device, SPDRP_HARDWAREID));
    }
    SetupDiDestroyDeviceInfoList(list);
    return true;
}

bool CProgPowerSupply::DetectPort(int kind)
{
    bool borrowed = m_Active.kind < 0;
    if (borrowed)
        m_Active = GetSupplyInfo(kind);
    bool found = I_DetectPort(kind);
    if (borrowed)
        m_Active = PwrSupplyInfo();
    return found;
}

bool CProgPowerSupply::I_DetectPort(int kind)
{
    CNoxArray<int, int> ports;
    CStringArray descriptions, hardwareIds;
    switch (kind) {
    case PSU_KIND_LABPS3005D:
    case PSU_KIND_LABPS3005DN:
        return I_DetectVelleman(kind);
    case PSU_KIND_SSP8160:
        if (IsPortOpen())
            return true;
        if (m_nPort > 0) {
            if (ProbePort())
                return true;
            m_nPort = -1;
        }
        EnumerateSerialPorts(ports, descriptions, hardwareIds);
        for (int i = 0; i < ports.GetSize(); ++i) {
            if (!Has(descriptions[i], L"Silicon Labs CP210x USB to UART Bridge") &&
                !Has(hardwareIds[i], L"VID_10C4&PID_EA60"))
                continue;
            m_nPort = ports[i];
            if (ProbePort())
                break;
            m_nPort = -1;
        }
        return m_nPort > 0;
    case PSU_KIND_HCS3202:
        // A known port that still answers is kept; only a lost one is
        // searched for again.
        if (m_nPort > 0) {
            if (ProbePort())
                return true;
            m_nPort = -1;
        }
        EnumerateSerialPorts(ports, descriptions, hardwareIds);
        for (int i = 0; i < ports.GetSize(); ++i) {
            if (!Has(descriptions[i], L"Silicon Labs CP210x"))
                continue;
            m_nPort = ports[i];
            if (ProbePort())
                break;
            m_nPort = -1;
        }
        return m_nPort >= 0;
    case PSU_KIND_EAPS2000B:
        // No search for this kind: only its telegram state starts afresh.
        ResetEaState();
        return false;
    default:
        return false;
    }
}

bool CProgPowerSupply::I_DetectVelleman(int kind)
{
    // The two Velleman kinds share their USB bridges: each kind tries the
    // other's bridge too, unless the other kind already claimed a port.
    bool native = kind == PSU_KIND_LABPS3005D;
    bool& found = native ? bFoundD : bFoundDn;
    bool& foundAsOther = native ? bFoundDnForD : bFoundDForDn;
    found = false;
    foundAsOther = false;
    bool otherClaimed = native ? bFoundDn : bFoundD;
    const wchar_t* ownId = native ? L"VID_0416&PID_5011" : L"VID_10C4&PID_EA60";
    const wchar_t* otherId = native ? L"VID_10C4&PID_EA60" : L"VID_0416&PID_5011";
    int otherKind = native ? PSU_KIND_LABPS3005DN : PSU_KIND_LABPS3005D;

    // A known port that still answers is kept, and marked for the kind it
    // answered as; only a lost one is searched for again.
    if (m_nPort > 0) {
        if (ProbePort()) {
            (m_Active.kind == kind ? found : foundAsOther) = true;
            return true;
        }
        m_nPort = -1;
    }
    CNoxArray<int, int> ports;
    CStringArray descriptions, hardwareIds;
    EnumerateSerialPorts(ports, descriptions, hardwareIds);
    for (int i = 0; i < ports.GetSize(); ++i) {
        bool own = Has(descriptions[i], L"USB-K-R-Com Port 2.0") || Has(descriptions[i], L"Nuvoton Virtual Com Port") ||
                   Has(hardwareIds[i], ownId);
        bool other = !own && Has(hardwareIds[i], otherId) && !otherClaimed;
        if (!own && !other)
            continue;
        m_nPort = ports[i];
        int saved = m_Active.kind;
        m_Active.kind = own ? kind : otherKind;
        if (ProbePort()) {
            (own ? found : foundAsOther) = true;
            break;
        }
        m_Active.kind = saved;
        m_nPort = -1;
    }
    return m_nPort >= 0;
}
