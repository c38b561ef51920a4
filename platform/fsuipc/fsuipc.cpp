// The FSUIPC client over the host's offset space.
#include "platform/fsuipc/fsuipc.h"

#include <cstring>

#include "platform/os/library.h"

namespace {

// A queued request. Each request takes its header and, for a write, its data from the
// caller's request buffer, as the real client does; a full buffer refuses further requests.
struct Request {
  bool isWrite;
  uint32_t offset;
  uint32_t size;
  void* destination;        // reads
  uint32_t dataPosition;    // writes: where the data sits in the request buffer
};

constexpr uint32_t kRequestHeaderBytes = 12;
constexpr uint32_t kMaxRequests = 512;

fsuipc::ServerApi* gServer = nullptr;
uint8_t* gBuffer = nullptr;
uint32_t gBufferSize = 0;
uint32_t gBufferUsed = 0;
Request gRequests[kMaxRequests];
uint32_t gRequestCount = 0;

// The host program's entry point, found among its exports: the stand-in host's main program
// (or a test program) exports it.
fsuipc::ServerApi* FindServer() {
  using Entry = fsuipc::ServerApi* (*)();
  auto entry = reinterpret_cast<Entry>(os::ProgramSymbol("SIMHOST_FsuipcServer"));
  return entry != nullptr ? entry() : nullptr;
}

void SetResult(uint32_t* result, uint32_t value) {
  if (result != nullptr) *result = value;
}

// Takes room for one request in the buffer; false when the buffer or queue is full.
bool Reserve(uint32_t dataBytes, uint32_t* result) {
  if (gServer == nullptr) {
    SetResult(result, FSUIPC_ERR_NOTOPEN);
    return false;
  }
  if (gRequestCount >= kMaxRequests || gBufferUsed + kRequestHeaderBytes + dataBytes > gBufferSize) {
    SetResult(result, FSUIPC_ERR_SIZE);
    return false;
  }
  return true;
}

bool InRange(uint32_t offset, uint32_t size) {
  return size > 0 && offset < fsuipc::kOffsetSpaceSize && size <= fsuipc::kOffsetSpaceSize - offset;
}

}  // namespace

int32_t FSUIPC_Open(uint32_t, uint32_t* result, uint8_t* buffer, uint32_t bufferSize) {
  if (gServer != nullptr) {
    SetResult(result, FSUIPC_ERR_OPEN);
    return 0;
  }
  fsuipc::ServerApi* server = FindServer();
  if (server == nullptr || !server->acceptsClients() || buffer == nullptr || bufferSize == 0) {
    SetResult(result, FSUIPC_ERR_NOFS);
    return 0;
  }
  gServer = server;
  gBuffer = buffer;
  gBufferSize = bufferSize;
  gBufferUsed = 0;
  gRequestCount = 0;
  SetResult(result, FSUIPC_ERR_OK);
  return 1;
}

int32_t FSUIPC_Read(uint32_t offset, uint32_t size, void* destination, uint32_t* result) {
  if (destination == nullptr || !InRange(offset, size)) {
    SetResult(result, destination == nullptr ? FSUIPC_ERR_DATA : FSUIPC_ERR_SIZE);
    return 0;
  }
  if (!Reserve(0, result)) return 0;
  gRequests[gRequestCount++] = {false, offset, size, destination, 0};
  gBufferUsed += kRequestHeaderBytes;
  SetResult(result, FSUIPC_ERR_OK);
  return 1;
}

int32_t FSUIPC_Write(uint32_t offset, uint32_t size, const void* source, uint32_t* result) {
  if (source == nullptr || !InRange(offset, size)) {
    SetResult(result, source == nullptr ? FSUIPC_ERR_DATA : FSUIPC_ERR_SIZE);
    return 0;
  }
  if (!Reserve(size, result)) return 0;
  uint32_t position = gBufferUsed + kRequestHeaderBytes;
  std::memcpy(gBuffer + position, source, size);
  gRequests[gRequestCount++] = {true, offset, size, nullptr, position};
  gBufferUsed = position + size;
  SetResult(result, FSUIPC_ERR_OK);
  return 1;
}

int32_t FSUIPC_Process(uint32_t* result) {
  if (gServer == nullptr) {
    SetResult(result, FSUIPC_ERR_NOTOPEN);
    return 0;
  }
  for (uint32_t i = 0; i < gRequestCount; ++i) {
    const Request& request = gRequests[i];
    if (request.isWrite) {
      gServer->write(request.offset, gBuffer + request.dataPosition, request.size);
    } else {
      gServer->read(request.offset, static_cast<uint8_t*>(request.destination), request.size);
    }
  }
  gServer->processDone();
  gRequestCount = 0;
  gBufferUsed = 0;
  SetResult(result, FSUIPC_ERR_OK);
  return 1;
}

void FSUIPC_Close() {
  gServer = nullptr;
  gBuffer = nullptr;
  gBufferSize = 0;
  gBufferUsed = 0;
  gRequestCount = 0;
}
