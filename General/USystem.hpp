#ifndef USYSTEM_HPP
#define USYSTEM_HPP

#include <cstddef>
#include <list>
#include <string>
#include <vector>

// Operating-system helpers: starting programs, processes, threads, shared libraries, Base64 and
// hexadecimal text, public-key encryption of short texts, a web page fetch, machine and user names,
// bundle versions, sounds and the MD5 digest.
//
// Programs are always started from an argument vector, never through a shell: a path or URL reaches
// the program as one argument whatever characters it holds. Only Execute runs a command text.
namespace USystem {

// Longest texts the launchers accept; a longer text is refused, never cut.
// (the sizes of the command texts these helpers once built).
constexpr size_t MaxURLLength = 2494;      // OpenURL
constexpr size_t MaxOpenFileTexts = 2482;  // application and file of OpenFileNewArchicad together
constexpr size_t MaxDocumentPath = 3492;   // OpenPDF, RunProgram, PlaySoundFile
constexpr size_t MaxCommandLength = 2999;  // Execute

// Host and user names are at most this long (the NUL not counted).
constexpr size_t MaxNameLength = 149;
// A bundle version is at most this long (the NUL not counted).
constexpr size_t MaxVersionLength = 40;

class OwnThread;

// Owned thread records; a slot is empty (null) after TerminateThread.
class OwnThreadVector {
public:
    OwnThreadVector () = default;
    ~OwnThreadVector ();
    OwnThreadVector (const OwnThreadVector&) = delete;
    OwnThreadVector& operator= (const OwnThreadVector&) = delete;

    std::vector<OwnThread*> items;
};

extern OwnThreadVector threads;

// Starts a new instance of the application that opens the file. Returns 0 when the application
// was started, -1 when the texts were refused or the start failed.
int OpenFileNewArchicad (char const* application, char const* file);
// Opens an http or https URL in the default browser; any other URL is refused. True when started.
bool OpenURL (char const* url);
bool OpenPDF (char const* path);
// Starts the program at path; the path is always one argument, so quote has no effect.
bool RunProgram (char const* path, bool quote);

// capture: runs the command text through the shell and reads at most outputSize bytes of its output
// into output (which holds outputSize + 1 bytes) followed by a NUL; returns 0, or -1 when the pipe
// could not be made. Otherwise starts the program at the path command with no arguments and returns
// its process id, or -1 when it could not be started. Commands longer than MaxCommandLength: -1.
long Execute (char const* command, char* output, long outputSize, bool capture, bool unused = false);
long CloseProgram (unsigned long pid);
bool IsProgramRunning (unsigned long pid);

int CreateThread (int (*function) ());
void ExitThread (int status);
bool TerminateThread (int number);
int GetThreadId ();

void* OpenSharedLibrary (char const* path);
void* GetSharedFunctionAddress (void* library, char const* name);
void CloseSharedLibrary (void* library);

// The converters write at most textCapacity / bytesCapacity bytes and return -1 when the result
// does not fit (the text is then empty when it has room for the NUL).
int ByteArrayToBase64 (char const* bytes, int length, char* text, size_t textCapacity, bool noPadding);
int Base64ToByteArray (char const* text, int length, char* bytes, size_t bytesCapacity);
// Refuses (-1) an odd length and characters that are not hexadecimal digits.
int HexTextToByteArray (char const* text, int length, char* bytes, size_t bytesCapacity);
int ByteArrayToHexText (char const* bytes, int length, char* text, size_t textCapacity);

// keyHex: a public key (EncryptText) or private key (DecryptText) in DER form as hexadecimal text;
// dataHex: the data as hexadecimal text. output receives the result bytes and a NUL.
// False when a text is not hexadecimal, the key cannot be used, or the result does not fit.
bool EncryptText (char const* keyHex, char const* dataHex, char* output, size_t outputCapacity);
bool DecryptText (char const* keyHex, char const* dataHex, char* output, size_t outputCapacity);

// Fetches the URL with HTTP/1.0 GET, directly (through no proxy); page holds the whole response, status line and
// headers included. https addresses have their server verified. False when the URL is refused (CR or LF),
// nothing resolves, or the request fails.
bool GetWebPageSource (char const* url, std::string& page);

bool GetComputerName (char* name, size_t nameCapacity);
bool GetUserName (char* name, size_t nameCapacity);
bool IsWritable (char const* path);
bool GetVersionText (char const* bundlePath, char* text, size_t textCapacity);

bool GetMACAddressList (std::list<std::string>& addresses);
int GetFirstValidMACAddress (std::string& address);

bool PlaySoundFile (char const* path);
bool PlaySoundFile (wchar_t const* path);

std::string GetMD5Hash (std::string const& text);

}  // namespace USystem

#endif
