/*
 * POSIX-side system helpers: starting programs and watching them, a registry of threads, shared
 * libraries, Base64 and hex codecs, public-key encryption via Platform, web page fetching through
 * libcurl, machine and bundle information, sound and MD5. Inputs are length-checked with
 * TextLength before use. Text results go through CopyOut or CopyResultBytes, which refuse a buffer
 * that cannot also hold the terminator. The one shared state is the threads vector, guarded by
 * ThreadsMutex. A thread's number is its position in that vector plus 1, given out by CreateThread
 * and looked up by GetThreadId.
 */
#include "USystem.hpp"
#include "MD5.hpp"

#include "Platform/Crypto.hpp"
#include "Platform/Launcher.hpp"
#include "Platform/SystemInfo.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <curl/curl.h>
#include <dlfcn.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Execute passes this process environment to posix_spawn, so spawned programs inherit it.
extern char** environ;

namespace USystem {

class OwnThread {
public:
    // The pthread handle is stored so GetThreadId can compare it with pthread_self.
    explicit OwnThread (pthread_t handle) : handle (handle) {}
    pthread_t handle;
};

OwnThreadVector::~OwnThreadVector ()
{
    // Deleting the null slots left by TerminateThread does nothing, so no check is needed.
    for (OwnThread* thread : items)
        delete thread;
}

// Slots are never removed, only set to null, so a thread's number stays valid while later threads
// are added.
OwnThreadVector threads;

namespace {

std::mutex& ThreadsMutex ()
{
    // A function-local static is built on first call, so the lock exists whenever any thread
    // function first needs it.
    static std::mutex mutex;
    return mutex;
}

struct ThreadStart {
    // The function pointer travels through pthread_create's single void pointer argument inside
    // this heap record.
    int (*function) ();
};

void* RunThread (void* argument)
{
    ThreadStart* start = static_cast<ThreadStart*> (argument);
    int (*function) () = start->function;
    // The record is freed before the function runs, so it does not live for the thread's whole
    // life. The function's result is discarded.
    delete start;
    function ();
    return nullptr;
}

size_t TextLength (char const* text, size_t limit)
{
    // strnlen: an over-long text is recognised without reading all of it
    return strnlen (text, limit + 1);
}

// The prefix must be lower case. A short text fails at its terminator, because no prefix character
// is a terminator.
bool StartsWithIgnoringCase (const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
        if (c != *prefix)
            return false;
    }
    return true;
}

bool CopyOut (const std::string& value, char* target, size_t capacity)
{
    if (target == nullptr || capacity == 0)
        return false;
    // Room is needed for the terminator as well: a 5-character value needs a capacity of 6. On
    // failure the target is left as an empty string.
    if (value.size () + 1 > capacity) {
        target[0] = '\0';
        return false;
    }
    std::memcpy (target, value.c_str (), value.size () + 1);
    return true;
}

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value (char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // The padding sign "=" also gives -1, which is what ends decoding in Base64ToByteArray.
    return -1;
}

int HexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HexToBytes (char const* text, std::vector<unsigned char>& bytes)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen (text);
    // The bound keeps the digit count within an int for HexTextToByteArray. An odd count fails
    // before any decoding.
    if (length % 2 != 0 || length / 2 > 0x7FFFFFFF)
        return false;
    bytes.resize (length / 2);
    // An empty text yields an empty vector and success without calling the decoder.
    if (bytes.empty ())
        return true;
    return HexTextToByteArray (text, static_cast<int> (length), reinterpret_cast<char*> (bytes.data ()),
                               bytes.size ()) >= 0;
}

bool CopyResultBytes (const std::vector<unsigned char>& result, char* output, size_t outputCapacity)
{
    if (output == nullptr || outputCapacity == 0)
        return false;
    if (result.size () + 1 > outputCapacity) {
        output[0] = '\0';
        return false;
    }
    // The result is copied as raw bytes, not as a string, so zero bytes inside it survive. The
    // terminator is added after them.
    if (!result.empty ())
        std::memcpy (output, result.data (), result.size ());
    output[result.size ()] = '\0';
    return true;
}

size_t AppendToPage (char* data, size_t size, size_t count, void* userData)
{
    std::string* page = static_cast<std::string*> (userData);
    page->append (data, size * count);
    // Returning the full byte count tells libcurl that everything was taken; any other value would
    // abort the transfer.
    return size * count;
}

void AppendUTF8 (std::string& text, unsigned long codePoint)
{
    // Surrogate halves and values past the last code point are written as U+FFFD. For example,
    // 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        text += static_cast<char> (codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char> (0xC0 | (codePoint >> 6));
        text += static_cast<char> (0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char> (0xE0 | (codePoint >> 12));
        text += static_cast<char> (0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char> (0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char> (0xF0 | (codePoint >> 18));
        text += static_cast<char> (0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char> (0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char> (0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Starting programs

int OpenFileNewArchicad (char const* application, char const* file)
{
    if (application == nullptr || file == nullptr)
        return -1;
    const size_t applicationLength = TextLength (application, MaxOpenFileTexts);
    const size_t fileLength = TextLength (file, MaxOpenFileTexts);
    // Each length is already capped at MaxOpenFileTexts + 1, so their sum cannot overflow, and it
    // is the combined length that is limited.
    if (applicationLength + fileLength > MaxOpenFileTexts)
        return -1;
    return Platform::OpenInNewInstance (application, file) ? 0 : -1;
}

bool OpenURL (char const* url)
{
    if (url == nullptr || TextLength (url, MaxURLLength) > MaxURLLength)
        return false;
    // Only http and https addresses are passed on, in any letter case, so other schemes and plain
    // file paths are refused.
    if (!StartsWithIgnoringCase (url, "http://") && !StartsWithIgnoringCase (url, "https://"))
        return false;
    return Platform::OpenWithDefaultApplication (url);
}

bool OpenPDF (char const* path)
{
    if (path == nullptr || path[0] == '\0' || TextLength (path, MaxDocumentPath) > MaxDocumentPath)
        return false;
    return Platform::OpenWithDefaultApplication (path);
}

bool RunProgram (char const* path, bool /*quote*/)
{
    if (path == nullptr || path[0] == '\0' || TextLength (path, MaxDocumentPath) > MaxDocumentPath)
        return false;
    // The path is launched as the only argument, and the quote flag has no effect.
    return Platform::Launch ({path});
}

long Execute (char const* command, char* output, long outputSize, bool capture, bool /*unused*/)
{
    if (command == nullptr || command[0] == '\0' || TextLength (command, MaxCommandLength) > MaxCommandLength)
        return -1;

    if (capture) {
        // All output streams are flushed first, so text still buffered in this process is not
        // interleaved with the child's output.
        std::fflush (nullptr);
        FILE* pipe = popen (command, "r");
        if (pipe == nullptr)
            return -1;
        if (output != nullptr) {
            const size_t wanted = outputSize > 0 ? static_cast<size_t> (outputSize) : 0;
            size_t total = 0;
            // Reading goes on until outputSize bytes or the end of the pipe. The result is 0
            // whatever the command's exit status.
            while (total < wanted) {
                const size_t read = std::fread (output + total, 1, wanted - total, pipe);
                if (read == 0)
                    break;
                total += read;
            }
            output[total] = '\0';
        }
        pclose (pipe);
        return 0;
    }

    char* argv[] = {const_cast<char*> (command), nullptr};
    pid_t pid = 0;
    // posix_spawn takes the command as a program path, with no shell and no PATH search, and the
    // command is also the program's only argument. On success the result is the child's process
    // id.
    if (posix_spawn (&pid, command, nullptr, nullptr, argv, environ) != 0)
        return -1;
    return static_cast<long> (pid);
}

long CloseProgram (unsigned long pid)
{
    int status = 0;
    const pid_t child = static_cast<pid_t> (pid);
    waitpid (child, &status, WNOHANG);
    const pid_t result = waitpid (child, &status, WNOHANG);
    // A result of 0 (still running) or the child's own id leads to the kill. Any other result,
    // including -1 for a process that is not a child, is returned as it is.
    if (result == -1 || (result != 0 && result != child))
        return result;
    return kill (child, SIGKILL);
}

bool IsProgramRunning (unsigned long pid)
{
    int status = 0;
    const pid_t child = static_cast<pid_t> (pid);
    waitpid (child, &status, WNOHANG);
    const pid_t result = waitpid (child, &status, WNOHANG);
    // The result is true when the second non-blocking wait returns 0 or the child's id.
    return result == 0 || result == child;
}

// ---------------------------------------------------------------------------------------------
// Threads and shared libraries

int CreateThread (int (*function) ())
{
    if (function == nullptr)
        return 0;
    // The record is appended under the lock before the new thread can look itself up.
    std::lock_guard<std::mutex> lock (ThreadsMutex ());
    ThreadStart* start = new ThreadStart {function};
    pthread_t handle;
    // On failure the start record is freed here, because RunThread will never see it.
    if (pthread_create (&handle, nullptr, RunThread, start) != 0) {
        delete start;
        return 0;
    }
    // Detached threads are never joined, so their resources go when they end.
    pthread_detach (handle);
    threads.items.push_back (new OwnThread (handle));
    // The number is the new size of the vector, so the first thread gets 1. A result of 0 means no
    // thread was started.
    return static_cast<int> (threads.items.size ());
}

void ExitThread (int status)
{
    _exit (status);
}

bool TerminateThread (int number)
{
    std::lock_guard<std::mutex> lock (ThreadsMutex ());
    // Numbers out of range are ignored, and the result is true in every case.
    if (number >= 1 && static_cast<size_t> (number) <= threads.items.size ()) {
        delete threads.items[number - 1];
        // Only the record is deleted. Nulling the slot keeps every other thread's number
        // unchanged.
        threads.items[number - 1] = nullptr;
    }
    return true;
}

int GetThreadId ()
{
    std::lock_guard<std::mutex> lock (ThreadsMutex ());
    const pthread_t self = pthread_self ();
    for (size_t i = 0; i < threads.items.size (); ++i) {
        if (threads.items[i] != nullptr && pthread_equal (threads.items[i]->handle, self))
            return static_cast<int> (i + 1);
    }
    // 0 is returned for threads not started by CreateThread, or whose record was removed.
    return 0;
}

void* OpenSharedLibrary (char const* path)
{
    if (path == nullptr)
        return nullptr;
    // Linux refuses a mode without binding: lazy binding is the default elsewhere.
    return dlopen (path, RTLD_LAZY | RTLD_LOCAL);
}

void* GetSharedFunctionAddress (void* library, char const* name)
{
    if (library == nullptr || name == nullptr)
        return nullptr;
    // dlsym returns null for an unknown name.
    return dlsym (library, name);
}

void CloseSharedLibrary (void* library)
{
    if (library != nullptr)
        dlclose (library);
}

// ---------------------------------------------------------------------------------------------
// Base64 and hexadecimal text

int ByteArrayToBase64 (char const* bytes, int length, char* text, size_t textCapacity, bool noPadding)
{
    if (text == nullptr || textCapacity == 0)
        return -1;
    if (length < 0 || (bytes == nullptr && length > 0)) {
        text[0] = '\0';
        return -1;
    }
    const size_t count = static_cast<size_t> (length);
    const size_t remainder = count % 3;
    // Each full 3 bytes give 4 symbols, and a tail gives 4 symbols when padded or one more than
    // its byte count when not. For 5 bytes, that is 8 padded or 7 unpadded, plus 1 for the
    // terminator.
    size_t needed = count / 3 * 4;
    if (remainder != 0)
        needed += noPadding ? remainder + 1 : 4;
    if (needed + 1 > textCapacity) {
        text[0] = '\0';
        return -1;
    }

    const unsigned char* in = reinterpret_cast<const unsigned char*> (bytes);
    size_t out = 0;
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes are packed into 24 bits, and each 6-bit slice from the top picks one symbol.
        const unsigned long group = (static_cast<unsigned long> (in[i]) << 16) | (in[i + 1] << 8) | in[i + 2];
        text[out++] = Base64Alphabet[(group >> 18) & 0x3F];
        text[out++] = Base64Alphabet[(group >> 12) & 0x3F];
        text[out++] = Base64Alphabet[(group >> 6) & 0x3F];
        text[out++] = Base64Alphabet[group & 0x3F];
    }
    if (remainder != 0) {
        unsigned long group = static_cast<unsigned long> (in[i]) << 16;
        if (remainder == 2)
            group |= static_cast<unsigned long> (in[i + 1]) << 8;
        text[out++] = Base64Alphabet[(group >> 18) & 0x3F];
        text[out++] = Base64Alphabet[(group >> 12) & 0x3F];
        // One leftover byte gives 2 symbols and two leftover bytes give 3, before any padding.
        if (remainder == 2)
            text[out++] = Base64Alphabet[(group >> 6) & 0x3F];
        if (!noPadding) {
            text[out++] = '=';
            if (remainder == 1)
                text[out++] = '=';
        }
    }
    text[out] = '\0';
    return static_cast<int> (out);
}

int Base64ToByteArray (char const* text, int length, char* bytes, size_t bytesCapacity)
{
    if (text == nullptr || length < 0)
        return -1;
    // Decode up to the first "=" or the first character outside the alphabet.
    size_t symbols = 0;
    while (symbols < static_cast<size_t> (length) && Base64Value (text[symbols]) >= 0)
        ++symbols;
    // Each symbol carries 6 bits, and leftover bits that make no full byte are dropped. 6 symbols
    // give 3 + 1 = 4 bytes, and 5 symbols give only 3.
    const size_t needed = symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : (symbols % 4) - 1);
    if (needed > bytesCapacity || (bytes == nullptr && needed > 0))
        return -1;

    size_t out = 0;
    unsigned long group = 0;
    int bits = 0;
    for (size_t i = 0; i < symbols; ++i) {
        group = (group << 6) | static_cast<unsigned long> (Base64Value (text[i]));
        bits += 6;
        // A byte is emitted each time at least 8 bits are pending, taken from just above the bits
        // that remain.
        if (bits >= 8) {
            bits -= 8;
            bytes[out++] = static_cast<char> ((group >> bits) & 0xFF);
        }
    }
    return static_cast<int> (out);
}

int HexTextToByteArray (char const* text, int length, char* bytes, size_t bytesCapacity)
{
    if (text == nullptr || length < 0 || length % 2 != 0)
        return -1;
    const size_t count = static_cast<size_t> (length) / 2;
    if (count > bytesCapacity || (bytes == nullptr && count > 0))
        return -1;
    for (size_t i = 0; i < count; ++i) {
        const int high = HexValue (text[2 * i]);
        // Upper- and lower-case digits are both accepted. The low digit is not read when the high
        // one is already invalid.
        const int low = high < 0 ? -1 : HexValue (text[2 * i + 1]);
        if (high < 0 || low < 0)
            return -1;
        bytes[i] = static_cast<char> ((high << 4) | low);
    }
    return static_cast<int> (count);
}

int ByteArrayToHexText (char const* bytes, int length, char* text, size_t textCapacity)
{
    if (text == nullptr || textCapacity == 0)
        return -1;
    // The capacity must hold two digits per byte plus the terminator. Digits are upper case, so a
    // byte of 171 gives "AB".
    if (length < 0 || (bytes == nullptr && length > 0) || static_cast<size_t> (length) * 2 + 1 > textCapacity) {
        text[0] = '\0';
        return -1;
    }
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char* in = reinterpret_cast<const unsigned char*> (bytes);
    for (int i = 0; i < length; ++i) {
        text[2 * i] = digits[in[i] >> 4];
        text[2 * i + 1] = digits[in[i] & 0x0F];
    }
    text[2 * length] = '\0';
    return 2 * length;
}

// ---------------------------------------------------------------------------------------------
// Public-key encryption

bool EncryptText (char const* keyHex, char const* dataHex, char* output, size_t outputCapacity)
{
    std::vector<unsigned char> key, data, result;
    // The key and the data both arrive as even-length hex text, and each is decoded to bytes
    // first.
    if (!HexToBytes (keyHex, key) || !HexToBytes (dataHex, data))
        return false;
    if (!Platform::OAEPEncrypt (key, data, result))
        return false;
    // The binary result is copied with a terminator added. It fails if the capacity cannot also
    // hold that byte.
    return CopyResultBytes (result, output, outputCapacity);
}

bool DecryptText (char const* keyHex, char const* dataHex, char* output, size_t outputCapacity)
{
    std::vector<unsigned char> key, data, result;
    if (!HexToBytes (keyHex, key) || !HexToBytes (dataHex, data))
        return false;
    if (!Platform::OAEPDecrypt (key, data, result))
        return false;
    return CopyResultBytes (result, output, outputCapacity);
}

// ---------------------------------------------------------------------------------------------
// Web page

bool GetWebPageSource (char const* url, std::string& page)
{
    page.clear ();
    // A URL containing CR or LF is refused before any request is made.
    if (url == nullptr || std::strpbrk (url, "\r\n") != nullptr)
        return false;

    std::string rest (url);
    std::string scheme = "http";
    if (rest.compare (0, 7, "http://") == 0) {
        rest.erase (0, 7);
    } else if (rest.compare (0, 8, "https://") == 0) {
        rest.erase (0, 8);
        scheme = "https";
    }
    const size_t slash = rest.find ('/');
    const std::string host = rest.substr (0, slash);
    const std::string path = slash == std::string::npos ? std::string () : rest.substr (slash + 1);
    if (host.empty ())
        return false;
    const std::string address = scheme + "://" + host + "/" + path;

    CURL* curl = curl_easy_init ();
    if (curl == nullptr)
        return false;
    struct curl_slist* headers = curl_slist_append (nullptr, "Connection: close");
    curl_easy_setopt (curl, CURLOPT_URL, address.c_str ());
    // Only the scheme chosen above is allowed for the transfer.
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, scheme.c_str ());
    curl_easy_setopt (curl, CURLOPT_HTTP_VERSION, static_cast<long> (CURL_HTTP_VERSION_1_0));
    curl_easy_setopt (curl, CURLOPT_HTTPGET, 1L);
    // Response headers are written into the page ahead of the body.
    curl_easy_setopt (curl, CURLOPT_HEADER, 1L);
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl is told not to use signals, which matters when the call runs outside the main
    // thread.
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
    // Only the log-in may use the system proxy; libcurl would otherwise take one from the environment.
    curl_easy_setopt (curl, CURLOPT_PROXY, "");
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, AppendToPage);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &page);
    const CURLcode result = curl_easy_perform (curl);
    // The header list may be freed only now, because libcurl reads it during the transfer.
    curl_slist_free_all (headers);
    curl_easy_cleanup (curl);
    return result == CURLE_OK;
}

// ---------------------------------------------------------------------------------------------
// Machine, user, bundle

bool GetComputerName (char* name, size_t nameCapacity)
{
    std::string hostName = Platform::GetHostName ();
    // A longer host name is cut to MaxNameLength, then copied only if it fits with its terminator.
    if (hostName.size () > MaxNameLength)
        hostName.resize (MaxNameLength);
    return CopyOut (hostName, name, nameCapacity);
}

bool GetUserName (char* name, size_t nameCapacity)
{
    std::string userName = Platform::GetLoginName ();
    if (userName.size () > MaxNameLength)
        userName.resize (MaxNameLength);
    return CopyOut (userName, name, nameCapacity);
}

bool IsWritable (char const* /*path*/)
{
    return true;
}

bool GetVersionText (char const* bundlePath, char* text, size_t textCapacity)
{
    if (text == nullptr || textCapacity == 0)
        return false;
    // The text is emptied first, so every failure leaves an empty string.
    text[0] = '\0';
    if (bundlePath == nullptr)
        return false;
    std::string version = Platform::GetBundleVersion (bundlePath);
    if (version.size () > MaxVersionLength)
        version.resize (MaxVersionLength);
    // A missing version counts as a failure and is not returned as an empty success.
    if (version.empty ())
        return false;
    return CopyOut (version, text, textCapacity);
}

bool GetMACAddressList (std::list<std::string>& addresses)
{
    addresses.clear ();
    for (const auto& address : Platform::GetHardwareAddresses ()) {
        // Six bytes as two digits each plus five colons make 17 characters, and the terminator
        // makes 18.
        char text[18];
        std::snprintf (text, sizeof (text), "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2],
                       address[3], address[4], address[5]);
        std::printf ("%s\n", text);
        addresses.push_back (text);
    }
    // The result is true only when at least one address was found.
    return !addresses.empty ();
}

int GetFirstValidMACAddress (std::string& address)
{
    address.clear ();
    std::list<std::string> addresses;
    GetMACAddressList (addresses);
    for (const std::string& candidate : addresses) {
        // Addresses made only of zeros and separators are skipped. If none is left, the address
        // stays empty.
        if (candidate.find_first_not_of ("-:0") != std::string::npos) {
            address = candidate;
            break;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sound and digest

bool PlaySoundFile (char const* path)
{
    if (path == nullptr || path[0] == '\0' || TextLength (path, MaxDocumentPath) > MaxDocumentPath)
        return false;
    return Platform::PlaySound (path);
}

bool PlaySoundFile (wchar_t const* path)
{
    if (path == nullptr)
        return false;
    std::string utf8;
    for (; *path != L'\0'; ++path) {
        unsigned long codePoint = static_cast<unsigned long> (*path);
        // A high surrogate followed by a low one is combined. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600, and a lone half becomes U+FFFD in AppendUTF8.
        if (sizeof (wchar_t) == 2 && codePoint >= 0xD800 && codePoint <= 0xDBFF && path[1] >= 0xDC00 &&
            path[1] <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (static_cast<unsigned long> (path[1]) - 0xDC00);
            ++path;
        }
        AppendUTF8 (utf8, codePoint);
        // The length is checked after each code point, so an over-long path is refused without
        // converting all of it.
        if (utf8.size () > MaxDocumentPath)
            return false;
    }
    return PlaySoundFile (utf8.c_str ());
}

std::string GetMD5Hash (std::string const& text)
{
    // The result is whatever md5() returns for the text.
    return md5 (text);
}

}  // namespace USystem
