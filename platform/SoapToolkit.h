// The SOAP toolkit's three objects as the library uses them: the connector
// that carries a message, the serializer that writes the request envelope
// and the reader that reads the answer. Dual interfaces, their members in
// the documented order (the WSDL-driven members are left out: the library
// builds its messages itself). The class and interface ids are this
// system's own; the stand-in under sim/soaptk registers the classes.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oaidl.h>
#include <msxml2.h>

struct ISoapConnector : public IDispatch
{
    // Named settings of the connector, "EndPointURL" among them.
    virtual HRESULT STDMETHODCALLTYPE get_Property(BSTR name, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Property(BSTR name, VARIANT value) = 0;
    // The stream the request is written into (between BeginMessage and
    // EndMessage) and the stream of the answer (after EndMessage).
    virtual HRESULT STDMETHODCALLTYPE get_InputStream(IStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OutputStream(IStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE Connect() = 0;
    virtual HRESULT STDMETHODCALLTYPE BeginMessage() = 0;
    // Sends what was written to the input stream and receives the answer.
    virtual HRESULT STDMETHODCALLTYPE EndMessage() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};

struct ISoapSerializer : public IDispatch
{
    // destination: a VARIANT holding the IUnknown of an IStream.
    virtual HRESULT STDMETHODCALLTYPE Init(VARIANT destination) = 0;
    // prefix "" means "SOAP-ENV"; encodingStyle "NONE" writes no
    // encodingStyle attribute, "STANDARD" the SOAP encoding; xmlEncoding ""
    // means "UTF-8".
    virtual HRESULT STDMETHODCALLTYPE StartEnvelope(BSTR prefix, BSTR encodingStyle, BSTR xmlEncoding) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndEnvelope() = 0;
    virtual HRESULT STDMETHODCALLTYPE StartHeader(BSTR encodingStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartHeaderElement(BSTR name, BSTR namespaceUri, int mustUnderstand,
                                                         BSTR actorUri, BSTR encodingStyle, BSTR prefix) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndHeaderElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndHeader() = 0;
    virtual HRESULT STDMETHODCALLTYPE StartBody(BSTR encodingStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndBody() = 0;
    virtual HRESULT STDMETHODCALLTYPE StartElement(BSTR name, BSTR namespaceUri, BSTR encodingStyle, BSTR prefix) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE SoapAttribute(BSTR name, BSTR namespaceUri, BSTR value, BSTR prefix) = 0;
    // Declares prefix for namespaceUri on the element whose start tag is open.
    virtual HRESULT STDMETHODCALLTYPE SoapNamespace(BSTR prefix, BSTR namespaceUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE SoapDefaultNamespace(BSTR namespaceUri) = 0;
    // Text content; the characters XML reserves are escaped.
    virtual HRESULT STDMETHODCALLTYPE WriteString(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBuffer(long length, unsigned char* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartFault(BSTR faultCode, BSTR faultString, BSTR faultActor,
                                                 BSTR faultCodeNamespace) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartFaultDetail(BSTR encodingStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndFaultDetail() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndFault() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    // Ready XML, written as it is.
    virtual HRESULT STDMETHODCALLTYPE WriteXml(BSTR xml) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrefixForNamespace(BSTR namespaceUri, BSTR* prefix) = 0;
};

struct ISoapReader : public IDispatch
{
    // source: a VARIANT holding the IUnknown of an IStream (or a file name).
    virtual HRESULT STDMETHODCALLTYPE Load(VARIANT source, BSTR soapAction, VARIANT_BOOL* success) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadXml(BSTR xml, VARIANT_BOOL* success) = 0;
    // The answer as a document.
    virtual HRESULT STDMETHODCALLTYPE get_Dom(IXMLDOMDocument** dom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Envelope(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Body(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Header(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fault(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FaultString(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FaultCode(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FaultActor(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FaultDetail(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HeaderEntry(BSTR localName, BSTR namespaceUri, IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MustUnderstandHeaderEntries(IXMLDOMNodeList** list) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HeaderEntries(IXMLDOMNodeList** list) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BodyEntries(IXMLDOMNodeList** list) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BodyEntry(BSTR localName, BSTR namespaceUri, IXMLDOMElement** element) = 0;
    // The first element of the body, and its first child element.
    virtual HRESULT STDMETHODCALLTYPE get_RPCStruct(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RPCParameter(BSTR localName, BSTR namespaceUri,
                                                       IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RPCResult(IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SoapAction(BSTR* action) = 0;
};

__CRT_UUID_DECL(ISoapConnector, 0x62d21618, 0x6c5a, 0x43b8, 0xb8, 0x78, 0x2a, 0x3a, 0x49, 0x23, 0xbc, 0x93)
__CRT_UUID_DECL(ISoapSerializer, 0x7100adc4, 0x26a8, 0x4d42, 0x8d, 0x3d, 0x11, 0x1e, 0xe4, 0x76, 0x19, 0xe8)
__CRT_UUID_DECL(ISoapReader, 0xe96ebc98, 0x359e, 0x47e6, 0xb5, 0x15, 0x56, 0xf2, 0x48, 0xc9, 0x2c, 0x9b)

// The classes HttpConnector30, SoapSerializer30 and SoapReader30.
inline constexpr CLSID CLSID_HttpConnector30 = {
    0xfbdefb3a, 0xeb10, 0x44f2, {0x90, 0xd2, 0xd7, 0x21, 0x5b, 0x70, 0x07, 0xb0}};
inline constexpr CLSID CLSID_SoapSerializer30 = {
    0x170e30d7, 0x458d, 0x4630, {0x97, 0x60, 0x90, 0xcd, 0xbd, 0x8b, 0xc2, 0x95}};
inline constexpr CLSID CLSID_SoapReader30 = {
    0x2fd299b2, 0xe40d, 0x427e, {0x81, 0x76, 0x8f, 0x18, 0x53, 0x0c, 0x2e, 0x27}};
