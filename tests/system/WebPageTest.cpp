/*
 * Tests USystem::GetWebPageSource against malformed URLs and a local server that takes one
 * connection. OneShotServer binds a loopback port chosen by the system, and a worker thread
 * accepts one connection, keeps the request text, sends a fixed response and closes. The tests
 * build the URL from the server's port and inspect the kept request after the fetch. The
 * destructor shuts down the listener so that a worker still blocked in accept returns, then joins
 * it.
 */
#include "USystem.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// A one-request server on the loopback: keeps the request, answers with a fixed response and closes.
class OneShotServer {
public:
    // readWholeRequest false: answers after the first bytes received (a TLS client waits for the server).
    explicit OneShotServer (std::string response, bool readWholeRequest = true)
        : readWholeRequest (readWholeRequest), response (std::move (response))
    {
        listener = socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname then reads back into address.
        address.sin_port = 0;
        bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        socklen_t length = sizeof (address);
        getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);
        // Backlog of 1: each server expects a single client.
        listen (listener, 1);
        worker = std::thread ([this] { Serve (); });
    }

    ~OneShotServer ()
    {
        // Shutting down the listening socket makes a pending accept fail on Linux, so Serve
        // returns and join does not hang when no client ever connected.
        shutdown (listener, SHUT_RDWR);
        close (listener);
        worker.join ();
    }

    int port = 0;
    std::string request;

private:
    void Serve ()
    {
        // Each server accepts one connection only.
        const int connection = accept (listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        // Reads until the blank line that ends the HTTP headers, or until the peer closes or an
        // error occurs.
        while (request.find ("\r\n\r\n") == std::string::npos) {
            const ssize_t received = recv (connection, buffer, sizeof (buffer), 0);
            if (received <= 0)
                break;
            request.append (buffer, static_cast<size_t> (received));
            // A TLS client sends its hello and then waits for the server, so waiting for a blank
            // line here would deadlock; one read is enough.
            if (!readWholeRequest)
                break;
        }
        // MSG_NOSIGNAL stops a client that has already closed from raising SIGPIPE and ending the
        // test process.
        send (connection, response.data (), response.size (), MSG_NOSIGNAL);
        close (connection);
    }

    int listener = -1;
    bool readWholeRequest;
    std::string response;
    std::thread worker;
};

}  // namespace

TEST (WebPage, RefusesLineBreaksAndUnresolvableHosts)
{
    std::string page = "old";
    // A CR LF in the URL would add a line to the request headers; the call refuses the URL and
    // clears the old page text.
    EXPECT_FALSE (USystem::GetWebPageSource ("http://127.0.0.1/a\r\nX-Injected: 1", page));
    EXPECT_TRUE (page.empty ());
    EXPECT_FALSE (USystem::GetWebPageSource ("http://127.0.0.1/a\nb", page));
    EXPECT_FALSE (USystem::GetWebPageSource (nullptr, page));
    // The host between the slashes is empty.
    EXPECT_FALSE (USystem::GetWebPageSource ("http:///nohost", page));
    // The reserved top-level domain never resolves.
    EXPECT_FALSE (USystem::GetWebPageSource ("http://olvanter.invalid/x", page));
}

TEST (WebPage, KeepsTheWholeResponse)
{
    const std::string response = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX-Test: yes\r\n\r\nhello\r\nworld";
    OneShotServer server (response);
    std::string page;
    // With no scheme, the URL is fetched as plain HTTP.
    const std::string url = "127.0.0.1:" + std::to_string (server.port) + "/dir/page.txt?q=1";
    EXPECT_TRUE (USystem::GetWebPageSource (url.c_str (), page));
    // The page holds the headers as well as the body, with the body's CR LF kept.
    EXPECT_EQ (page, response);
    // The first 32 characters must be exactly the request line: method, path with query, HTTP/1.0
    // and CR LF.
    EXPECT_EQ (server.request.compare (0, 32, "GET /dir/page.txt?q=1 HTTP/1.0\r\n"), 0) << server.request;
    EXPECT_NE (server.request.find ("Host: 127.0.0.1:"), std::string::npos);
    EXPECT_NE (server.request.find ("Connection: close"), std::string::npos);
}

TEST (WebPage, HttpsVerifiesTheServer)
{
    // A plain-text server cannot complete the TLS handshake: the fetch fails rather than trusting it.
    OneShotServer server ("HTTP/1.0 200 OK\r\n\r\nnot tls", false);
    std::string page;
    const std::string url = "https://127.0.0.1:" + std::to_string (server.port) + "/";
    EXPECT_FALSE (USystem::GetWebPageSource (url.c_str (), page));
}
