// The FSUIPC client: raw simulator offsets read and written through a request buffer.
//
// A client opens a connection to the offset server the host runs, queues reads and writes in
// its request buffer and sends them with FSUIPC_Process: writes take effect in the host and
// read results land in their destinations at that call, in the order they were queued. Nothing
// is cached between calls. When the connection is not open every request is without effect and
// read destinations keep their contents.
//
// The server is the host's 64 KiB byte-addressed offset space. A client finds it by the
// well-known exported entry point `SIMHOST_FsuipcServer` of the host process, the way a real
// client finds its server by a well-known name.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t FSUIPC_ERR_OK = 0;
inline constexpr uint32_t FSUIPC_ERR_OPEN = 1;      // already open
inline constexpr uint32_t FSUIPC_ERR_NOFS = 2;      // no server found
inline constexpr uint32_t FSUIPC_ERR_NOTOPEN = 3;   // a request without a connection
inline constexpr uint32_t FSUIPC_ERR_SIZE = 4;      // the request buffer is full or an offset is out of range
inline constexpr uint32_t FSUIPC_ERR_DATA = 5;      // a zero size or a null pointer

// Opens the connection. `simulatorKind` 0 accepts any. Returns non-zero on success.
int32_t FSUIPC_Open(uint32_t simulatorKind, uint32_t* result, uint8_t* buffer, uint32_t bufferSize);
// Queues a read of `size` bytes at `offset` into `destination`.
int32_t FSUIPC_Read(uint32_t offset, uint32_t size, void* destination, uint32_t* result);
// Queues a write of `size` bytes from `source` to `offset` (copied at once).
int32_t FSUIPC_Write(uint32_t offset, uint32_t size, const void* source, uint32_t* result);
// Sends the queued requests. Returns non-zero on success.
int32_t FSUIPC_Process(uint32_t* result);
void FSUIPC_Close();

namespace fsuipc {

inline constexpr uint32_t kOffsetSpaceSize = 0x10000;

// One write as the server applied it.
struct WriteRecord {
  uint32_t offset;
  std::vector<uint8_t> bytes;
};

// The server side: the host's offset space.
struct ServerApi {
  // Non-zero when a client may connect (a test can refuse connections).
  int32_t (*acceptsClients)();
  // Applies one process call's requests: writes are copied in, reads copied out.
  void (*write)(uint32_t offset, const uint8_t* bytes, uint32_t size);
  void (*read)(uint32_t offset, uint8_t* bytes, uint32_t size);
  // Marks the end of one process call (the host keeps the writes of each call).
  void (*processDone)();
};

}  // namespace fsuipc

// The host's entry point; the stand-in host defines it.
extern "C" fsuipc::ServerApi* SIMHOST_FsuipcServer();
