// CSoapService: calls one operation of a SOAP web service through the SOAP
// toolkit's objects (connector, serializer, reader). The caller describes
// the request in a SOAP_CALL_INFO record and finds the answer, the result
// value and the error texts in the same record. Every call is complete in
// itself: it initialises COM and makes and releases its own objects.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

struct ISoapSerializer;

class CMN_API CSoapService
{
public:
    // One element of the request body; the records belong to the caller.
    struct SOAP_ELEMENT
    {
        CString m_strName;
        CString m_strNamespaceUri;  // may be empty
        CString m_strEncodingStyle; // handed to the serializer as is
        CString m_strValue;         // written as text when not empty
        CString m_strPrefix;        // may be empty
        CString m_strXml;           // ready XML, written as is when not empty
        CNoxArray<SOAP_ELEMENT*> m_Children;
    };

    struct SOAP_CALL_INFO
    {
        CNoxArray<SOAP_ELEMENT*> m_Elements; // top-level elements of the body
        CString m_strResult;                 // out: text of the answer's result element
        CString m_strServiceUrl;             // in: end point
        CString m_strResultXml;              // out: the whole answer document
        CString m_strRequestXml;             // in: when set, sent instead of an envelope from m_Elements
        CNoxArray<CString> m_Namespaces;     // in: "prefix=uri" declarations of the envelope
        HRESULT m_hResult = S_OK;            // out: code of the last toolkit call
        CString m_strExportFile;             // in: when set, the request goes into this file, not out
        CString m_strError;                  // out: error texts, each ending in a blank
    };

    // True when the answer's XML or its result value was read.
    static bool DirectCallService(SOAP_CALL_INFO& info);

protected:
    // True when the element and all its children were written.
    static bool I_InsertElement(CComPtr<ISoapSerializer> serializer, SOAP_ELEMENT* element);
    // True when the "prefix=uri" declaration was written or is empty.
    static bool I_AddNamespace(CComPtr<ISoapSerializer> serializer, CString declaration);
};
