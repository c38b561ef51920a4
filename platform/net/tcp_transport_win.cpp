// The panel link over Windows Sockets 2: non-blocking TCP/IPv4 (FIONBIO), no Nagle delay, as the
// POSIX transport. Differences of the system that the link does not see:
// - Winsock is started (WSAStartup) by each transport and stopped with it; the system counts.
// - The listener takes no SO_REUSEADDR: on Windows it would let another program bind the same
//   port, and a listener there binds its port again while old connections wait anyway.
// - A send never raises a signal here, so no flag is needed for that.
// - Error numbers are Winsock's (WSAGetLastError), which the log shows as they are.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/net/transport.h"

namespace net {
namespace {

sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_port = htons(port);
  socketAddress.sin_addr.s_addr = htonl(address);
  return socketAddress;
}

IoResult Failed(int error) { return {Io::kFailed, 0, error}; }

bool WouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAEINPROGRESS; }

void NoDelay(SOCKET socket) {
  BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

bool NonBlocking(SOCKET socket) {
  u_long on = 1;
  return ioctlsocket(socket, FIONBIO, &on) == 0;
}

void CloseSocket(SOCKET& socket) {
  if (socket != INVALID_SOCKET) closesocket(socket);
  socket = INVALID_SOCKET;
}

// The most a single send or receive moves (Winsock counts in int).
constexpr size_t kChunkMax = 1u << 30;

class TcpTransport final : public Transport {
 public:
  TcpTransport() {
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~TcpTransport() override {
    Close();
    if (started_) WSACleanup();
  }

  int Open() override {
    Close();
    if (!started_) return WSASYSNOTREADY;
    own_ = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (own_ == INVALID_SOCKET) return WSAGetLastError();
    if (!NonBlocking(own_)) {
      const int error = WSAGetLastError();
      CloseSocket(own_);
      return error;
    }
    return 0;
  }

  int Bind(uint16_t port) override {
    sockaddr_in any = SocketAddress(INADDR_ANY, port);
    if (bind(own_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return WSAGetLastError();
    return 0;
  }

  int Listen() override { return listen(own_, SOMAXCONN) != 0 ? WSAGetLastError() : 0; }

  IoResult Accept(uint32_t& callerAddress) override {
    sockaddr_in caller{};
    int length = sizeof caller;
    SOCKET accepted = accept(own_, reinterpret_cast<sockaddr*>(&caller), &length);
    if (accepted == INVALID_SOCKET) {
      const int error = WSAGetLastError();
      return WouldBlock(error) || error == WSAECONNRESET ? IoResult{Io::kWouldBlock} : Failed(error);
    }
    // An accepted socket takes the listener's non-blocking mode; set it all the same.
    if (!NonBlocking(accepted)) {
      const int error = WSAGetLastError();
      closesocket(accepted);
      return Failed(error);
    }
    CloseSocket(data_);
    data_ = accepted;
    NoDelay(data_);
    callerAddress = ntohl(caller.sin_addr.s_addr);
    return {};
  }

  void DropPeer() override { CloseSocket(data_); }

  int Connect(uint32_t address, uint16_t port) override {
    sockaddr_in server = SocketAddress(address, port);
    NoDelay(own_);
    if (connect(own_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
      const int error = WSAGetLastError();
      if (!WouldBlock(error)) return error;
    }
    return 0;
  }

  IoResult PollConnect() override {
    if (own_ == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    // A connect under way shows as writable once it is made and as an exception when it failed.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(own_, &writable);
    FD_SET(own_, &failed);
    timeval now{0, 0};
    const int ready = select(0, nullptr, &writable, &failed, &now);
    if (ready == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      return WouldBlock(error) ? IoResult{Io::kWouldBlock} : Failed(error);
    }
    if (ready == 0) return {Io::kWouldBlock};
    int error = 0;
    int length = sizeof error;
    if (getsockopt(own_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
      return Failed(WSAGetLastError());
    }
    if (error != 0) return Failed(error);
    if (FD_ISSET(own_, &failed)) return Failed(WSAECONNREFUSED);
    data_ = own_;  // the client's data connection is its own socket
    own_ = INVALID_SOCKET;
    return {};
  }

  IoResult Receive(std::span<uint8_t> into) override {
    if (data_ == INVALID_SOCKET) return Failed(WSAENOTCONN);
    const int want = static_cast<int>(std::min(into.size(), kChunkMax));
    const int got = recv(data_, reinterpret_cast<char*>(into.data()), want, 0);
    if (got > 0) return {Io::kDone, static_cast<size_t>(got)};
    if (got == 0) return {Io::kClosed};
    const int error = WSAGetLastError();
    return WouldBlock(error) ? IoResult{Io::kWouldBlock} : Failed(error);
  }

  IoResult Send(std::span<const uint8_t> bytes) override {
    if (data_ == INVALID_SOCKET) return Failed(WSAENOTCONN);
    const int want = static_cast<int>(std::min(bytes.size(), kChunkMax));
    const int sent = send(data_, reinterpret_cast<const char*>(bytes.data()), want, 0);
    if (sent >= 0) return {Io::kDone, static_cast<size_t>(sent)};
    const int error = WSAGetLastError();
    return WouldBlock(error) ? IoResult{Io::kWouldBlock} : Failed(error);
  }

  void Close() override {
    CloseSocket(data_);
    CloseSocket(own_);
  }

 private:
  bool started_ = false;
  SOCKET own_ = INVALID_SOCKET;   // the opened socket: the server's listener, the client's socket until connected
  SOCKET data_ = INVALID_SOCKET;  // the data connection
};

}  // namespace

std::unique_ptr<Transport> MakeTcpTransport() { return std::make_unique<TcpTransport>(); }

}  // namespace net
