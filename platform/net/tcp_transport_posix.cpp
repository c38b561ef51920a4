// The panel link over POSIX sockets: non-blocking TCP/IPv4, no SIGPIPE, no Nagle delay (a frame
// is answered at once, so small-frame batching would only add latency).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/transport.h"

namespace net {
namespace {

// Carries one TCP connection at a time, as server or client, on non-blocking sockets. A server
// calls Open, Bind, Listen and then Accept; a client calls Open, Connect and then PollConnect
// until it reports success or failure. Both paths end with the connection in data_, the only
// socket Receive and Send use. Callers give and get addresses and ports in host byte order.
sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_port = htons(port);
  socketAddress.sin_addr.s_addr = htonl(address);
  return socketAddress;
}

IoResult Failed(int error) { return {Io::kFailed, 0, error}; }

// An interrupted call counts as not ready, so the caller tries again later instead of giving up
// the link.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Sends frames as they come: the link answers every frame, so delaying small ones only adds latency.
void NoDelay(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Resetting the descriptor makes a second close harmless: its number may by then belong to another
// open file.
void CloseSocket(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

class TcpTransport final : public Transport {
 public:
  ~TcpTransport() override { Close(); }

  int Open() override {
    // Overwriting own_ without closing it first would leak the earlier socket.
    Close();
    own_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (own_ < 0) return errno;
    int on = 1;
    // Lets a restarted server bind its port while old connections linger in TIME_WAIT; it has to
    // be set before Bind.
    setsockopt(own_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return 0;
  }

  int Bind(uint16_t port) override {
    sockaddr_in any = SocketAddress(INADDR_ANY, port);
    if (::bind(own_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return errno;
    return 0;
  }

  int Listen() override { return ::listen(own_, SOMAXCONN) != 0 ? errno : 0; }

  IoResult Accept(uint32_t& callerAddress) override {
    sockaddr_in caller{};
    socklen_t length = sizeof caller;
    int fd = ::accept4(own_, reinterpret_cast<sockaddr*>(&caller), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // A caller that gave up before being accepted is no failure of the listener, so it counts as
    // nobody waiting.
    if (fd < 0) return WouldBlock(errno) || errno == ECONNABORTED ? IoResult{Io::kWouldBlock} : Failed(errno);
    // A new caller replaces the present one, while own_ goes on listening.
    CloseSocket(data_);
    data_ = fd;
    NoDelay(data_);
    callerAddress = ntohl(caller.sin_addr.s_addr);
    return {};
  }

  void DropPeer() override { CloseSocket(data_); }

  int Connect(uint32_t address, uint16_t port) override {
    sockaddr_in server = SocketAddress(address, port);
    NoDelay(own_);
    // EINPROGRESS means the handshake is under way; PollConnect learns how it ends.
    if (::connect(own_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 && errno != EINPROGRESS) {
      return errno;
    }
    return 0;
  }

  IoResult PollConnect() override {
    pollfd request{own_, POLLOUT, 0};
    int ready = ::poll(&request, 1, 0);
    if (ready < 0) return WouldBlock(errno) ? IoResult{Io::kWouldBlock} : Failed(errno);
    if (ready == 0) return {Io::kWouldBlock};
    // Being ready only means the attempt is over; SO_ERROR holds its outcome.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(own_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return Failed(errno);
    if (error != 0) return Failed(error);
    data_ = own_;  // the client's data connection is its own socket
    // Ownership has moved to data_; keeping the number here too would make Close close it twice.
    own_ = -1;
    return {};
  }

  IoResult Receive(std::span<uint8_t> into) override {
    if (data_ < 0) return Failed(ENOTCONN);
    ssize_t got = ::recv(data_, into.data(), into.size(), MSG_DONTWAIT);
    if (got > 0) return {Io::kDone, static_cast<size_t>(got)};
    if (got == 0) return {Io::kClosed};
    return WouldBlock(errno) ? IoResult{Io::kWouldBlock} : Failed(errno);
  }

  IoResult Send(std::span<const uint8_t> bytes) override {
    if (data_ < 0) return Failed(ENOTCONN);
    // May take only part of the bytes; the count tells the caller where to go on. With
    // MSG_NOSIGNAL a vanished peer gives an error instead of a signal that would by default end
    // the process.
    ssize_t sent = ::send(data_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return {Io::kDone, static_cast<size_t>(sent)};
    return WouldBlock(errno) ? IoResult{Io::kWouldBlock} : Failed(errno);
  }

  void Close() override {
    CloseSocket(data_);
    CloseSocket(own_);
  }

 private:
  int own_ = -1;   // the opened socket: the server's listener, the client's socket until connected
  int data_ = -1;  // the data connection
};

}  // namespace

std::unique_ptr<Transport> MakeTcpTransport() { return std::make_unique<TcpTransport>(); }

}  // namespace net
