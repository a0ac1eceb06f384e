// CHttpCommunicator: the library's HTTP and HTTPS client. A request is
// written as a small script in the form of an HTTP message: the request line
// (verb and target), header lines, a blank line, the body. Every call has
// its own internet session; nothing survives a call.
#pragma once
#include "CmnDefs.h"

class CMN_API CHttpCommunicator
{
public:
    // Sends the script to the server (a host name or a URL whose scheme and
    // path are taken over) and returns the HTTP status, 0 when it could not
    // be read or -1 for transport failures and refused requests. The script
    // receives the answer text (UTF-8 decoded) or the error message. With
    // data and dataLength the raw answer body comes back as a new block that
    // the caller frees with delete[]; an empty body gives no block.
    static int Request(CString& script, CString server, int port, bool secure, CString version, CString user,
                       CString password, BYTE** data = nullptr, int* dataLength = nullptr);
    // A SOAP post of the envelope in body; body receives the answer.
    static int RequestSoap(CString server, CString& body, CString soapAction, int port, CString uri);
    static bool RequestHtmlResult(CString url, CString& result);
    // Searches the image-search site (host: SetImageSearchHost) for a cover
    // picture of the title and writes the first one found into fileName.
    static bool GetInternetImage(CString searchText, CString fileName);
    static bool HTTP_Download(CString server, CString path, CString targetFile);
    // Success is 200 to 206.
    static bool IsError(int status);

    // The image-search site as a URL of scheme and host, and the port of
    // its pages and pictures (settings; the port is 443 unless set).
    static void SetImageSearchHost(CString host, int port = 443);
    static CString GetImageSearchHost();
    static int GetImageSearchPort();

    // Number of bytes of the text in UTF-8, as it goes on the wire.
    static int GetWireLength(const CString& text);

    // The time-out of connecting, sending and receiving, in milliseconds
    // (a setting; 30 s unless set, a value of 0 or less sets that again).
    static void SetTimeout(int milliseconds);
    static int GetTimeout();
    // A name or a value of a query, percent-encoded as UTF-8 so that it
    // arrives byte for byte: "&", "=", "+", "#", "%" and blanks are encoded,
    // the characters OData writes plainly (",", "'", "(", ")", "$", ":") stay.
    // Request leaves escapes in the query as they are, so the parts are
    // encoded by the caller before it joins them with "&" and "=".
    static CString EncodeQueryValue(const CString& value);
    // Redirects followed at most by one request.
    enum { MAX_REDIRECTS = 10 };

private:
    static CString I_EnCodeStr(CString text);
    static CString I_DeCodeStr(CString text);
};
