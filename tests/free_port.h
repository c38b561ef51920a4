// A TCP port nobody listens on right now, given by the system: for tests that link two seats
// over the loopback interface.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <winsock2.h>

inline uint16_t FreeTcpPort() {
  WSADATA data{};
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::closesocket(socket);
  WSACleanup();
  return ntohs(address.sin_port);
}
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline uint16_t FreeTcpPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}
#endif
