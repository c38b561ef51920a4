// The panel link's TCP connection, behind an interface so that tests can put a scripted peer in
// place of the network.
//
// One transport is one seat's side of the link: an optional listening socket (the server) and the
// data connection (the caller accepted, or the client's own socket). Every call returns at once:
// sockets are non-blocking, a connect is started and then polled, and a peer that went away never
// raises a signal (sends are made without SIGPIPE). Addresses are IPv4, in host byte order.
//
//   TcpTransport       POSIX sockets, or non-blocking Winsock 2 on Windows (MakeTcpTransport)
//   ScriptedTransport  a peer played from a script (scripted_transport.h)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace net {

// What a non-blocking call did.
enum class Io {
  kDone,        // completed: `bytes` moved, a caller taken, or connected
  kWouldBlock,  // nothing yet; ask again on a later step
  kClosed,      // the peer ended the stream
  kFailed,      // a socket error, in `error`
};

struct IoResult {
  Io status = Io::kDone;
  size_t bytes = 0;
  int error = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;

  // Creates the seat's TCP/IPv4 socket. 0 or the error number.
  virtual int Open() = 0;
  // Server: binds the opened socket to `port` on every interface. 0 or the error number.
  virtual int Bind(uint16_t port) = 0;
  // Server: listens on the bound socket. 0 or the error number.
  virtual int Listen() = 0;
  // Server: takes one waiting caller as the data connection and gives its address.
  virtual IoResult Accept(uint32_t& callerAddress) = 0;
  // Server: closes the data connection (a caller refused, or gone), the listener stays.
  virtual void DropPeer() = 0;
  // Client: starts connecting the opened socket to `address`:`port`. 0 or the error number.
  virtual int Connect(uint32_t address, uint16_t port) = 0;
  // Client: kDone once connected, kWouldBlock while the connect goes on, kFailed with its error.
  virtual IoResult PollConnect() = 0;
  // Receives what is there, up to `into.size()` bytes.
  virtual IoResult Receive(std::span<uint8_t> into) = 0;
  // Sends what the system takes now of `bytes` (possibly a part).
  virtual IoResult Send(std::span<const uint8_t> bytes) = 0;
  // Closes every socket.
  virtual void Close() = 0;
};

// The system's TCP transport (tcp_transport_posix.cpp, tcp_transport_win.cpp).
std::unique_ptr<Transport> MakeTcpTransport();

// Reads a dotted IPv4 address ("192.168.1.20"): exactly four decimal parts of 0 to 255.
bool ParseIpv4(std::string_view text, uint32_t& address);
// The dotted text of an address.
std::string FormatIpv4(uint32_t address);

}  // namespace net
