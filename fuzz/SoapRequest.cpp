// Raw bytes sent to the remote control service: one connection's request through the service's own
// receive, header and serve hooks, on a socket pair instead of an accepted connection.
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "model/ModelParts.h"
#include "platform/ContextPart.h"
#include "remote/SoapConnection.h"
#include "remote/SoapServer.h"

// The service's namespace table, defined beside the server.
extern SOAP_NMAC struct Namespace namespaces[];

using namespace quorlen;

namespace {

// The pair's ends are the harness's to close.
int keepSocket(struct soap*, SOAP_SOCKET) {
    return SOAP_OK;
}

// More than a request may be; it also keeps the whole input within the socket's buffer.
constexpr std::size_t kMaxInput = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    if (size > kMaxInput) {
        return 0;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        std::perror("socketpair");
        return 0;
    }
    const int bufferSize = 4 * kMaxInput;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    ::setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(ends[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    // The sending end stays open: the runtime answers only a peer that has not closed, and with the
    // receive time-out at zero the end of the input reads as the end of the message all the same.

    SoapConnection connection;
    connection.socket = ends[1];
    connection.receiveTimeout = std::chrono::milliseconds(0);
    connection.sendTimeout = std::chrono::milliseconds(1000);
    connection.description = fuzz::Home();                 // no "ns.wsdl": a description query gets 404
    connection.parts = &ContextBinding<ModelParts>::Get(); // the parts of the context Setup made

    struct soap* soap = soap_new();
    soap_set_namespaces(soap, namespaces);
    soap->recv_maxlength = kSoapMaxRequestBody;
    soap->fget = SoapHttpGet;
    soap->socket = ends[1];
    soap->user = &connection;
    soap->fclosesocket = keepSocket;
    SoapUseConnectionHooks(soap);
    SoapServeRequest(soap);
    soap_destroy(soap);
    soap_end(soap);
    soap->user = nullptr;
    soap_free(soap);

    // Drain the answer so that the next input starts clean.
    std::array<char, 4096> answer{};
    while (::recv(ends[0], answer.data(), answer.size(), MSG_DONTWAIT) > 0) {
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return 0;
}
