#pragma once
// A small HTTP server on 127.0.0.1 that stands in for a device: it records
// every request, answers with a set status and body, in one piece, in chunks
// or as an endless stream, and can stall a request until the test releases it
// (bounded, so a broken test cannot hang).

#include <httplib.h>

#include "Sanitized.h"
#include "PollUntil.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct THttpRequestRecord {
  std::string Method, Body, ContentType, Authorization;
};

class THttpPeer {
public:
  THttpPeer() {
    auto Handle = [this](const httplib::Request &Req, httplib::Response &Res) { Serve(Req, Res); };
    Server.Get("/.*", Handle);
    Server.Post("/.*", Handle);
    Port = Server.bind_to_any_port("127.0.0.1");
    Thread = std::thread([this] { Server.listen_after_bind(); });
    // stop() before the loop runs would be lost and the join would hang.
    PollUntil([this] { return Server.is_running(); }, LoadedMachineCap, std::chrono::milliseconds(5));
  }
  ~THttpPeer() {
    Release();
    Server.stop();
    Thread.join();
  }

  // Host is a name that stands for 127.0.0.1, if not that address itself.
  std::string Url(const std::string &Path = "/io", const std::string &Host = "127.0.0.1") const {
    return "http://" + Host + ":" + std::to_string(Port) + Path;
  }
  void Answer(int Status, const std::string &Body) {
    std::lock_guard L(M);
    ReplyStatus = Status;
    ReplyBody = Body;
  }
  // A request with exactly this body gets this answer instead.
  void AnswerTo(const std::string &RequestBody, const std::string &Body) {
    std::lock_guard L(M);
    Answers[RequestBody] = Body;
  }
  // From now on answers come in chunks of this many bytes; 0: in one piece.
  void AnswerInChunks(std::size_t Bytes) {
    std::lock_guard L(M);
    ChunkBytes = Bytes;
  }
  // From now on every answer is blanks without end, until the client stops reading.
  void AnswerEndlessly() {
    std::lock_guard L(M);
    Endless = true;
  }
  // From now on requests with this body (or all, when empty) wait for Release.
  void StallOn(const std::string &Body) {
    std::lock_guard L(M);
    Stall = true;
    StallBody = Body;
  }
  void Release() {
    std::lock_guard L(M);
    Stall = false;
    Released = true;
    Cv.notify_all();
  }
  // Requests the server is holding right now.
  int StalledNow() {
    std::lock_guard L(M);
    return Stalled;
  }
  bool WasReleased() {
    std::lock_guard L(M);
    return Released;
  }
  std::vector<THttpRequestRecord> Requests() {
    std::lock_guard L(M);
    return Recorded;
  }
  // Polls until Count requests have come, bounded.
  bool WaitForRequests(std::size_t Count, std::chrono::milliseconds Bound = LoadedMachineCap) {
    std::unique_lock L(M);
    return Cv.wait_for(L, Bound, [&] { return Recorded.size() >= Count; });
  }

private:
  void Serve(const httplib::Request &Req, httplib::Response &Res) {
    std::unique_lock L(M);
    Recorded.push_back({Req.method, Req.body, Req.get_header_value("Content-Type"),
                        Req.get_header_value("Authorization")});
    Cv.notify_all();
    if (Stall && (StallBody.empty() || StallBody == Req.body)) {
      ++Stalled;
      Cv.wait_for(L, std::chrono::seconds(30), [&] { return !Stall; });
      --Stalled;
    }
    Res.status = ReplyStatus;
    auto Special = Answers.find(Req.body);
    const std::string &Content = Special != Answers.end() ? Special->second : ReplyBody;
    if (Endless)
      Res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink &Sink) {
        static const std::string Blanks(64 * 1024, ' ');
        return Sink.write(Blanks.data(), Blanks.size());
      });
    else if (ChunkBytes > 0) {
      auto Whole = std::make_shared<const std::string>(Content);
      Res.set_chunked_content_provider("text/plain", [Whole, Chunk = ChunkBytes](std::size_t Sent, httplib::DataSink &Sink) {
        if (Sent >= Whole->size()) {
          Sink.done();
          return true;
        }
        return Sink.write(Whole->data() + Sent, std::min(Chunk, Whole->size() - Sent));
      });
    } else
      Res.set_content(Content, "text/plain");
  }

  httplib::Server Server;
  std::thread Thread;
  int Port = 0;
  std::mutex M;
  std::condition_variable Cv;
  std::vector<THttpRequestRecord> Recorded;
  int ReplyStatus = 200;
  std::string ReplyBody;
  bool Stall = false;
  bool Released = false;
  int Stalled = 0;
  std::string StallBody;
  std::map<std::string, std::string> Answers;
  std::size_t ChunkBytes = 0;
  bool Endless = false;
};
