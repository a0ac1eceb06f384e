/*
 * Carries out one SOAP call and puts its outcome back into the caller's record. DirectCallService
 * sets up COM for the thread and hands over to CallService, which goes from connector to
 * serializer to reader; WriteRequest fills the outgoing stream with the ready text or with an
 * envelope built recursively from the elements. The first step that fails adds its text and ends
 * the call, except when the answer is read: there the document and the result value are tried
 * separately. With an export file set, the same bytes go into that file and the call ends before
 * anything is sent.
 */
#include "SoapService.h"
#include "NoxString.h"
#include "SoapToolkit.h"
#include <memory>

namespace {

// A BSTR that is freed whichever way the scope is left.
class CBstr
{
public:
    // A null pointer becomes an empty string, because SysAllocString(nullptr) would give a null
    // BSTR instead.
    explicit CBstr(LPCWSTR text) : m_b(SysAllocString(text ? text : L"")) {}
    ~CBstr() { SysFreeString(m_b); }
    // A copy would free the same BSTR a second time.
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

// Takes no reference, so the result must not go through VariantClear, and the object has to
// outlive the call it is passed to.
VARIANT UnknownVariant(IUnknown* object)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = object; // borrowed: an in-argument
    return v;
}

// Writes the request into stream: the ready text or the envelope built from
// the elements. False when it is not prepared; hr holds the last call's code.
bool WriteRequest(CSoapService::SOAP_CALL_INFO& info, ISoapSerializer* serializer, IStream* stream, HRESULT& hr,
                  bool (*insert)(CComPtr<ISoapSerializer>, CSoapService::SOAP_ELEMENT*),
                  bool (*addNamespace)(CComPtr<ISoapSerializer>, CString))
{
    // The ready text wins: elements and namespaces are not even looked at, so a null element does
    // no harm here.
    if (!info.m_strRequestXml.IsEmpty()) {
        CNoxString bytes((LPCWSTR)info.m_strRequestXml, CP_ACP);
        ULONG written = 0;
        hr = stream->Write(bytes.c_str(), (ULONG)bytes.GetLength(), &written);
        // A stream may write less than asked and still report success, so the count is checked
        // too. With 7 of 14 bytes written the text reads "7/14 BYTES written" and hr keeps its
        // success code.
        if (FAILED(hr) || (int)written < bytes.GetLength()) {
            CString text;
            text.Format(L"Error writing to service: %d/%d BYTES written. ", (int)written, bytes.GetLength());
            info.m_strError += text;
            return false;
        }
        return true;
    }
    CComPtr<ISoapSerializer> s(serializer);
    if (FAILED(hr = s->Init(UnknownVariant(stream))))
        return false;
    if (FAILED(hr = s->StartEnvelope(CBstr(L""), CBstr(L"NONE"), CBstr(L""))))
        return false;
    // The declarations come right after StartEnvelope so that they land on the envelope element
    // and their prefixes hold for the whole body.
    for (int i = 0; i < info.m_Namespaces.GetSize(); ++i)
        addNamespace(s, info.m_Namespaces[i]); // a bad declaration is left out, the call goes on
    if (FAILED(hr = s->StartHeader(CBstr(L"NONE"))) || FAILED(hr = s->EndHeader()))
        return false;
    if (FAILED(hr = s->StartBody(CBstr(L"NONE"))))
        return false;
    // The insert helper gives no code back: when it fails, hr still holds the success of
    // StartBody.
    for (int i = 0; i < info.m_Elements.GetSize(); ++i) {
        if (!insert(s, info.m_Elements[i]))
            return false;
    }
    if (FAILED(hr = s->EndBody()) || FAILED(hr = s->EndEnvelope()))
        return false;
    return true;
}

} // namespace

// The steps of one call, with its own objects, which end here before COM
// is uninitialised. The export file, archive and stream are declared first
// so that the serializer, which holds the stream, lets go of it before they end.
static bool CallService(CSoapService::SOAP_CALL_INFO& info, BSTR url, HRESULT& hr,
                        bool (*insert)(CComPtr<ISoapSerializer>, CSoapService::SOAP_ELEMENT*),
                        bool (*addNamespace)(CComPtr<ISoapSerializer>, CString))
{
    std::unique_ptr<CFile> file;
    std::unique_ptr<CArchive> archive;
    std::unique_ptr<CArchiveStream> archiveStream;
    CComPtr<ISoapConnector> connector;
    CComPtr<ISoapSerializer> serializer;
    CComPtr<ISoapReader> reader;
    CComPtr<IStream> input;
    CComPtr<IStream> output;

    if (FAILED(hr = connector.CoCreateInstance(CLSID_HttpConnector30, nullptr, CLSCTX_SERVER))) {
        info.m_strError += L"Failed to create connector. ";
        return false;
    }
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = url; // stays ours: an in-argument
    if (FAILED(hr = connector->put_Property(CBstr(L"EndPointURL"), address))) {
        info.m_strError += L"Failed to put Service URL. ";
        return false;
    }
    if (FAILED(hr = connector->Connect())) {
        info.m_strError += L"Failed to connect. ";
        return false;
    }
    if (FAILED(hr = connector->BeginMessage())) {
        info.m_strError += L"Failed to begin message. ";
        return false;
    }
    if (FAILED(hr = serializer.CoCreateInstance(CLSID_SoapSerializer30))) {
        info.m_strError += L"Failed to create serializer. ";
        return false;
    }
    // Success without a stream is turned into E_POINTER, so this failure carries a failure code.
    hr = connector->get_InputStream(&input);
    if (SUCCEEDED(hr) && !input)
        hr = E_POINTER;
    if (FAILED(hr)) {
        info.m_strError += L"Failed to access stream to service. ";
        return false;
    }

    IStream* target = input;
    // Export is decided only after the connector has accepted the end point and begun a message,
    // so an address it refuses fails an export as well.
    const bool exporting = !info.m_strExportFile.IsEmpty();
    if (exporting) {
        file.reset(new CFile);
        CFileException error;
        if (!file->Open(info.m_strExportFile, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
            // m_lOsError can be zero or negative when no system code is known.
            // HRESULT_FROM_WIN32(0) would be S_OK, hence the substitute.
            hr = HRESULT_FROM_WIN32(error.m_lOsError > 0 ? (DWORD)error.m_lOsError : ERROR_OPEN_FAILED);
            info.m_strError += L"Failed to create export file. ";
            return false;
        }
        // The stream writes into the archive and the archive into the file, so they are closed in
        // the order archive, file.
        archive.reset(new CArchive(file.get(), CArchive::store, 4096));
        archiveStream.reset(new CArchiveStream(archive.get()));
        target = archiveStream.get();
    }

    bool prepared = WriteRequest(info, serializer, target, hr, insert, addNamespace);

    if (exporting) {
        serializer.Release(); // it holds the archive stream
        bool written = true;
        // Close writes out what the archive still buffers, so a full disk may show only here. MFC
        // throws a pointer that the catcher must delete, and Abort closes the file without
        // throwing again.
        try {
            archive->Close();
            file->Close();
        } catch (CException* e) {
            e->Delete();
            file->Abort();
            written = false;
        }
        if (!written)
            info.m_strError += L"Failed to write export file. ";
    }
    // An export ends here with false even when the file is complete, since there is no answer to
    // read. EndMessage is not reached, so nothing goes out.
    if (exporting || !prepared) {
        info.m_strError += L"Preparing request failed or export was enabled. ";
        return false;
    }

    // This sends the request, so a refused connection or a 404 shows here. A status 500 with a
    // fault body passes and is dealt with further down.
    if (FAILED(hr = connector->EndMessage())) {
        info.m_strError += L"Communication failed. Address? Online state? ";
        return false;
    }
    if (FAILED(hr = reader.CoCreateInstance(CLSID_SoapReader30))) {
        info.m_strError += L"Failed to create reader. ";
        return false;
    }
    hr = connector->get_OutputStream(&output);
    if (SUCCEEDED(hr) && !output)
        hr = E_POINTER;
    if (FAILED(hr)) {
        info.m_strError += L"Failed to get output stream of service. ";
        return false;
    }
    VARIANT_BOOL loaded = VARIANT_FALSE;
    hr = reader->Load(UnknownVariant(output), CBstr(L""), &loaded);
    if (FAILED(hr) || !loaded) {
        info.m_strError += L"Failed to read service result. ";
        return false;
    }

    // Becomes true when either the document or the result value could be read, so a true result
    // can come with a text in m_strError.
    bool result = false;
    {
        CComPtr<IXMLDOMDocument> dom;
        BSTR xml = nullptr;
        hr = reader->get_Dom(&dom);
        if (SUCCEEDED(hr) && dom && SUCCEEDED(hr = dom->get_xml(&xml))) {
            info.m_strResultXml = xml ? xml : L"";
            result = true;
        } else {
            info.m_strError += L"Failed to read service result XML. ";
        }
        SysFreeString(xml);
    }
    // A fault answer is a failure with the fault's own text; the reader
    // would offer its faultcode as the result.
    {
        CComPtr<IXMLDOMElement> fault;
        // The codes of these calls are not kept in hr: a fault shows in the false result and the
        // text, while m_hResult stays that of reading the document.
        if (SUCCEEDED(reader->get_Fault(&fault)) && fault) {
            CComPtr<IXMLDOMElement> part;
            BSTR text = nullptr;
            // faultstring is preferred; faultcode stands in when it is absent.
            if (FAILED(reader->get_FaultString(&part)) || !part)
                reader->get_FaultCode(&part);
            if (part)
                part->get_text(&text);
            info.m_strError += CString(L"Service fault: ") + (text ? text : L"") + L" ";
            SysFreeString(text);
            return false;
        }
    }
    {
        CComPtr<IXMLDOMElement> value;
        BSTR text = nullptr;
        // An answer without a result element can give S_FALSE and a null pointer, so SUCCEEDED
        // alone would not be enough.
        hr = reader->get_RPCResult(&value);
        if (SUCCEEDED(hr) && value && SUCCEEDED(hr = value->get_text(&text))) {
            info.m_strResult = text ? text : L"";
            result = true;
        } else {
            info.m_strError += L"Failed to read service result value. ";
        }
        SysFreeString(text);
    }
    return result;
}

bool CSoapService::DirectCallService(SOAP_CALL_INFO& info)
{
    // The steps append to m_strError, so a record used again would otherwise carry the texts of
    // its last call.
    info.m_strError.Empty();
    info.m_strResult.Empty();
    HRESULT hr = S_OK;
    BSTR url = SysAllocString(info.m_strServiceUrl);
    // A thread already in another apartment keeps it and may use COM as well.
    HRESULT init = CoInitialize(nullptr);
    // The helpers are protected members that a free function cannot name, so they are passed as
    // pointers.
    bool result = CallService(info, url, hr, &I_InsertElement, &I_AddNamespace);
    // S_OK and S_FALSE both count as an initialisation and need their CoUninitialize; a refused
    // one, RPC_E_CHANGED_MODE, must not be undone.
    if (SUCCEEDED(init))
        CoUninitialize();
    SysFreeString(url);
    info.m_hResult = hr;
    return result;
}

// Writes ready XML, then the text value, then the children by calling itself. On failure the
// element stays open, so the caller must drop the whole request.
bool CSoapService::I_InsertElement(CComPtr<ISoapSerializer> serializer, SOAP_ELEMENT* element)
{
    if (!element || !serializer)
        return false;
    CBstr name(element->m_strName), uri(element->m_strNamespaceUri), style(element->m_strEncodingStyle),
        prefix(element->m_strPrefix);
    if (FAILED(serializer->StartElement(name, uri, style, prefix)))
        return false;
    if (!element->m_strXml.IsEmpty() && FAILED(serializer->WriteXml(CBstr(element->m_strXml))))
        return false;
    if (!element->m_strValue.IsEmpty() && FAILED(serializer->WriteString(CBstr(element->m_strValue))))
        return false;
    for (int i = 0; i < element->m_Children.GetSize(); ++i) {
        if (!I_InsertElement(serializer, element->m_Children[i]))
            return false;
    }
    return SUCCEEDED(serializer->EndElement());
}

bool CSoapService::I_AddNamespace(CComPtr<ISoapSerializer> serializer, CString declaration)
{
    if (declaration.IsEmpty())
        return true;
    // Splits at the first "=", so a URI may contain more of them. "t= urn:x " gives prefix "t" and
    // URI "urn:x", while "ohne" and "leer= " are refused for lack of a URI.
    int eq = declaration.Find(L'=');
    CString prefix = eq < 0 ? declaration : declaration.Left(eq);
    CString uri = eq < 0 ? CString() : declaration.Mid(eq + 1);
    uri.Trim();
    if (prefix.IsEmpty() || uri.IsEmpty() || !serializer)
        return false;
    return SUCCEEDED(serializer->SoapNamespace(CBstr(prefix), CBstr(uri)));
}
