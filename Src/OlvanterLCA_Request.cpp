// Transfers of the add-on's own service requests, and the encodings of what goes into them.
#include "OlvanterLCA_Request.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "ACAPinc.h"
#include "BoundedJSON.hpp"
#include "DG.hpp"
#include "OlvanterResources.hpp"
#include "UcURL.hpp"

namespace {

OlvanterServiceRequest::StallLimits& CurrentStallLimits ()
{
    // A single set of limits for the whole process, held in a function-local static so it exists
    // before any request is built. GetStallLimits copies it and SetStallLimitsForTesting
    // overwrites it, so a change applies only to requests that call LimitStalls afterwards.
    static OlvanterServiceRequest::StallLimits limits;
    return limits;
}

// Checks the UTF-8 bytes of a header line. Any byte below 0x20, or DEL, refuses the line, so a CR
// or LF cannot end it early and start a second header. The bytes of multi-byte characters are all
// 0x80 or above and pass.
bool HasControlCharacter (const std::string& bytes)
{
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char> (c);
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

}  // namespace

OlvanterServiceRequest::StallLimits OlvanterServiceRequest::GetStallLimits ()
{
    return CurrentStallLimits ();
}

void OlvanterServiceRequest::SetStallLimitsForTesting (const StallLimits& limits)
{
    CurrentStallLimits () = limits;
}

bool OlvanterServiceRequest::IsAcceptedServiceAddress (const GS::UniString& address)
{
    return UcURL::IsAcceptedAddress (address.ToUTF8 ());
}

bool OlvanterServiceRequest::IsHeaderSafeToken (const GS::UniString& token)
{
    // Works on UTF-16 units first, refusing C0 controls, DEL and the C1 range 0x80–0x9F. It then
    // checks the UTF-8 length: a token of 8192 ASCII characters passes, one of 8193 does not, and
    // a non-ASCII character counts as two or three bytes.
    for (UIndex i = 0; i < token.GetLength (); ++i) {
        const char16_t c = token[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
    }
    return token.ToUTF8 ().size () <= MaxTokenBytes;
}

std::string OlvanterServiceRequest::EscapeJSONString (const GS::UniString& text)
{
    std::string out;
    // Escapes byte by byte on the UTF-8 form. The bytes of multi-byte characters are 0x80 or above
    // and are copied as they are, which JSON allows.
    for (char c : text.ToUTF8 ()) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char> (c) < 0x20) {
                    char escaped[8];
                    std::snprintf (escaped, sizeof (escaped), "\\u%04X",
                                   static_cast<unsigned> (static_cast<unsigned char> (c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

GS::UniString OlvanterServiceRequest::DecodeReply (const std::string& bytes)
{
    const std::string_view text = BoundedJSON::TextBytes (bytes);
    // Decodes only the span that BoundedJSON::TextBytes returns, with its length passed
    // explicitly, so the buffer need not be zero-terminated.
    return GS::UniString::FromUTF8Buffer (text.data (), static_cast<USize> (text.size ()));
}

bool OlvanterServiceRequest::StartsLikeJSON (const GS::UniString& reply)
{
    // Looks at the first character only. Leading whitespace is not skipped, so a reply " {" does
    // not count as JSON.
    return !reply.IsEmpty () && (reply[0] == u'{' || reply[0] == u'[');
}

bool OlvanterServiceRequest::StartsLikeJSON (const std::string& replyBytes)
{
    return !replyBytes.empty () && (replyBytes[0] == '{' || replyBytes[0] == '[');
}

namespace {

void ShowServiceAlert (Res::Alert largeText, const GS::UniString& smallText = GS::UniString ())
{
    // Every service alert uses the failure title and a single Ok button; the small text is empty
    // unless given.
    DGAlert (DG_ERROR, Res::Text (Res::Alert::FailureTitle), Res::Text (largeText), smallText,
             Res::Text (Res::Alert::Ok));
}

}  // namespace

void OlvanterServiceRequest::ShowConnectionAlert ()
{
    ShowServiceAlert (Res::Alert::ServiceUnreachable);
}

void OlvanterServiceRequest::ShowContentAlert ()
{
    ShowServiceAlert (Res::Alert::LogInNotAccepted);
}

void OlvanterServiceRequest::ShowAddressRefusedAlert ()
{
    ShowServiceAlert (Res::Alert::AddressRefused, Res::Text (Res::Alert::AddressRule));
}

OlvanterServiceRequest::OlvanterServiceRequest (bool serviceAddressRefused)
{
    // A refused configured address leaves handle null, which IsValid reports. Every setter that
    // touches the handle then does nothing.
    if (serviceAddressRefused)
        return;
    handle = curl_easy_init ();
    if (handle == nullptr)
        return;
    // NOSIGNAL keeps libcurl from using signals for its timeouts, and HEADER 0 keeps the response
    // headers out of the reply body.
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_HEADER, 0L);
    curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 1L);
    account.Attach (handle);
    UcURL::SetSecureTransfer (handle);
    // Only the log-in may use the system proxy; libcurl would otherwise take one from the environment.
    UcURL::SetNoProxy (handle);
    // This default writer collects into reply. Perform and PerformIntoFile swap in their capped
    // writers for one transfer and restore this pair afterwards, so WRITEDATA never keeps pointing
    // at their local targets.
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, UcURL::ResponseWriter);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &reply);
}

OlvanterServiceRequest::~OlvanterServiceRequest ()
{
    // libcurl keeps the pointers given to CURLOPT_HTTPHEADER and CURLOPT_MIMEPOST, so the header
    // list and the mime body live in members until here.
    if (headers != nullptr)
        curl_slist_free_all (headers);
    if (handle != nullptr)
        curl_easy_cleanup (handle);
    if (mime != nullptr)
        curl_mime_free (mime);
}

void OlvanterServiceRequest::Prepare (const char* method, const GS::UniString& newURL, Redirects rule)
{
    // Kept as a member string because it is handed to UcURL::PerformFollowing when the transfer
    // runs.
    url = newURL.ToUTF8 ();
    redirects = rule;
    // The rule is applied to every address actually requested, not only to the configured one.
    if (!UcURL::IsAcceptedAddress (url))
        refused = true;
    // A refused URL still lets the handle be set up, but IsValid is false, so the perform calls
    // return CURLE_FAILED_INIT without sending.
    if (handle == nullptr)
        return;
    // CUSTOMREQUEST sends the given method word as it is. The body, if any, comes from SetBody or
    // AttachArchive.
    curl_easy_setopt (handle, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt (handle, CURLOPT_DEFAULT_PROTOCOL, "https");
}

void OlvanterServiceRequest::PrepareAuthorised (const char* method, const GS::UniString& newURL, Redirects rule,
                                                const GS::UniString& accessToken, const char* accept)
{
    Prepare (method, newURL, rule);
    AddHeader (GS::UniString ("accept: ") + accept);
    // The index is taken right after the accept line is added. BuildHeaders therefore puts the
    // Authorization line after it and before any header added later, such as an upload's
    // Content-Type.
    authorizationIndex = headerLines.size ();
    // The token is only stored here; the header list is built when the transfer starts.
    if (!IsHeaderSafeToken (accessToken))
        refused = true;
    else
        authorization = "Authorization: Bearer " + accessToken.ToUTF8 ();
}

void OlvanterServiceRequest::AddHeader (const GS::UniString& line)
{
    const std::string bytes = line.ToUTF8 ();
    // A bad line sets refused rather than being dropped, so a request that lacks one of its
    // headers is not sent at all.
    if (HasControlCharacter (bytes))
        refused = true;
    else
        headerLines.push_back (bytes);
}

void OlvanterServiceRequest::SetBody (const std::string& bytes)
{
    // The bytes are copied into body because CURLOPT_POSTFIELDS keeps only the pointer. The
    // explicit size lets zero bytes through and spares libcurl a strlen.
    body = bytes;
    if (handle == nullptr)
        return;
    curl_easy_setopt (handle, CURLOPT_POSTFIELDS, body.data ());
    curl_easy_setopt (handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t> (body.size ()));
}

void OlvanterServiceRequest::LimitTotalTime (long seconds)
{
    // CURLOPT_TIMEOUT covers the whole transfer, the connection included.
    if (handle != nullptr)
        curl_easy_setopt (handle, CURLOPT_TIMEOUT, seconds);
}

void OlvanterServiceRequest::LimitReply (size_t bytes)
{
    // Only stored here. Perform passes it to UcURL::CappedReply, while PerformIntoFile uses its
    // own maxBytes instead.
    replyCap = bytes;
}

void OlvanterServiceRequest::LimitStalls ()
{
    if (handle == nullptr)
        return;
    // The limits are read when this is called, so SetStallLimitsForTesting must come first. With
    // the defaults, a connection not made in 120 s, or a rate under 1 byte/s for 120 s, ends the
    // transfer.
    const StallLimits limits = GetStallLimits ();
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
}

void OlvanterServiceRequest::AttachArchive (const std::string& pathUTF8)
{
    if (handle == nullptr)
        return;
    // The mime handle is stored before the part is checked, so the destructor also frees it on the
    // failure path.
    mime = curl_mime_init (handle);
    curl_mimepart* part = curl_mime_addpart (mime);
    // Any failing step, including a file that curl_mime_filedata cannot take, marks the request
    // refused instead of sending a partial body.
    if (part == nullptr || curl_mime_name (part, "cadFile") != CURLE_OK ||
        curl_mime_filedata (part, pathUTF8.c_str ()) != CURLE_OK ||
        curl_mime_type (part, "application/x-zip-compressed") != CURLE_OK) {
        refused = true;
        return;
    }
    curl_easy_setopt (handle, CURLOPT_MIMEPOST, mime);
}

void OlvanterServiceRequest::ReportUploadProgress ()
{
    if (handle == nullptr)
        return;
    curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, ProgressUploadFunc);
    // The constructor set NOPROGRESS to 1; setting it to 0 is what makes libcurl call the
    // callback. No XFERINFODATA is set, and ProgressUploadFunc ignores its data argument.
    curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);
}

curl_slist* OlvanterServiceRequest::BuildHeaders (bool withAuthorization)
{
    // Called once per transfer and again after a cross-origin redirect, so the previous list is
    // freed first. The member holds the current list for libcurl and for the destructor.
    if (headers != nullptr)
        curl_slist_free_all (headers);
    headers = nullptr;
    std::vector<const std::string*> lines;
    // Pointers into headerLines and authorization stay valid while lines is used, because neither
    // is modified here. The insertion index is clamped to the list's length.
    for (const std::string& line : headerLines)
        lines.push_back (&line);
    // The token line follows the accept line, where the service has always received it.
    if (withAuthorization && !authorization.empty ())
        lines.insert (lines.begin () + static_cast<std::ptrdiff_t> (std::min (authorizationIndex, lines.size ())),
                      &authorization);
    for (const std::string* line : lines) {
        curl_slist* extended = curl_slist_append (headers, line->c_str ());
        if (extended == nullptr)
            return headers;
        headers = extended;
    }
    return headers;
}

CURLcode OlvanterServiceRequest::PerformFollowing (const std::function<void ()>& resetTarget)
{
    // Checks refused as well as the handle. A refusal in Prepare, PrepareAuthorised, AddHeader or
    // AttachArchive therefore stops the transfer here.
    if (!IsValid ())
        return CURLE_FAILED_INIT;
    curl_easy_setopt (handle, CURLOPT_HTTPHEADER, BuildHeaders (true));
    // UcURL::PerformFollowing calls the lambda before each redirect it follows. The target is
    // reset so only the final response's body remains, and a hop to another origin rebuilds the
    // headers without the token.
    return UcURL::PerformFollowing (handle, url, redirects, [&] (bool sameOrigin) {
        resetTarget ();
        // The token is for the service's own origin only.
        if (!sameOrigin)
            curl_easy_setopt (handle, CURLOPT_HTTPHEADER, BuildHeaders (false));
    });
}

CURLcode OlvanterServiceRequest::Perform ()
{
    // Cleared before the handle check, so ReplyBytes never shows an earlier transfer's reply, even
    // when nothing is sent.
    reply.clear ();
    lastResult = CURLE_FAILED_INIT;
    if (handle == nullptr)
        return CURLE_FAILED_INIT;
    // The cap target lives in this stack frame, which is why the default writer is restored before
    // returning.
    UcURL::CappedReply target {&reply, replyCap};
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, UcURL::CappedReplyWriter);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &target);
    lastResult = PerformFollowing ([this] { reply.clear (); });
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, UcURL::ResponseWriter);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &reply);
    return lastResult;
}

struct OlvanterServiceRequest::FileTarget {
    IO::File& file;
    std::uint64_t maxBytes;
    std::uint64_t written = 0;
};

// Returning fewer bytes than given makes libcurl end the transfer with CURLE_WRITE_ERROR. written
// never passes maxBytes, so the subtraction cannot wrap: with maxBytes 100 and written 90, a chunk
// of 20 is refused because 20 > 10. A null target refuses every chunk.
size_t OlvanterServiceRequest::CappedFileWriter (char* data, size_t size, size_t count, void* target)
{
    FileTarget* file = static_cast<FileTarget*> (target);
    const size_t bytes = size * count;
    if (file == nullptr || bytes > file->maxBytes - file->written)
        return 0;
    file->written += bytes;
    return UcURL::FileWriter (data, size, count, &file->file);
}

CURLcode OlvanterServiceRequest::PerformIntoFile (const IO::Location& location, std::uint64_t maxBytes)
{
    lastResult = CURLE_FAILED_INIT;
    if (!IsValid ())
        return lastResult;
    // Create makes the file when it is missing, and WriteEmptyMode then truncates it, so a shorter
    // body does not leave the tail of older content.
    IO::File file (location, IO::File::Create);
    if (file.GetStatus () != NoError || file.Open (IO::File::WriteEmptyMode) != NoError)
        return lastResult = CURLE_WRITE_ERROR;
    FileTarget target {file, maxBytes};
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, CappedFileWriter);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &target);
    // MAXFILESIZE lets libcurl refuse at once a reply whose announced size is too large. The
    // writer still enforces the cap on replies that announce no size.
    curl_easy_setopt (handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t> (maxBytes));
    lastResult = PerformFollowing ([&] {
        // What a redirect answered is not the body.
        file.Close ();
        // Reopening in WriteEmptyMode empties the file, and resetting written restores the full
        // allowance for the next response.
        file.Open (IO::File::WriteEmptyMode);
        target.written = 0;
    });
    // Closed on every path after the transfer, and the restored writer pair points at reply again.
    file.Close ();
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, UcURL::ResponseWriter);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &reply);
    return lastResult;
}

int ProgressUploadFunc (void* /*data*/, curl_off_t /*downloadTotal*/, curl_off_t /*downloaded*/, curl_off_t uploadTotal,
                        curl_off_t uploaded)
{
    // Without a known upload size there is no share to show, so the callback neither updates the
    // window nor cancels.
    if (uploadTotal <= 0)
        return 0;
    // The phase runs to 100: show the uploaded share, not the byte count.
    const curl_off_t share = uploaded <= 0 ? 0 : (uploaded >= uploadTotal ? 100 : uploaded * 100 / uploadTotal);
    // With 250 of 1000 bytes sent, share is 250*100/1000 = 25. An uploaded count at or beyond the
    // total shows as 100.
    ACAPI_ProcessWindow_SetProcessValue (static_cast<Int32> (share));
    // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which Perform then
    // returns.
    return ACAPI_ProcessWindow_IsProcessCanceled () ? 1 : 0;
}
