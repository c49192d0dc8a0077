#pragma once
// The URL port's HTTP client: one request at a time on the calling thread,
// which another thread can end promptly, also while the request still waits
// for its host name to resolve. Only http and https are spoken and an answer
// is read up to a cap, so a wrong URL can neither reach other protocols nor
// fill the memory; an answer cut there says so (AnswerCut).

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class THTTPClient {
public:
  // Far above what a device answers to one frame, yet bounded: a URL that
  // points at a large file or an endless stream costs no more than this.
  static constexpr std::size_t MaxReplySize = std::size_t{16} << 20;

  THTTPClient();
  ~THTTPClient();
  THTTPClient(const THTTPClient &) = delete;
  THTTPClient &operator=(const THTTPClient &) = delete;

  // With a user name set, every request authorizes itself with Basic.
  void SetCredentials(const std::string &Username, const std::string &Password);
  // Empties the request body; its content type is always "text/html".
  void Clear() { Body.clear(); }
  void SetBody(std::string Text) { Body = std::move(Text); }
  // How long a request may take from its start, its name lookup included; 0: no limit.
  void SetTimeout(int Ms) { TimeoutMs = Ms < 0 ? 0 : Ms; }
  // A request ends at once while *Flag is set (the owner's stop request).
  void SetCancelFlag(const std::atomic<bool> *Flag) { Cancel = Flag; }

  // "GET" or "POST"; true when an answer arrived, whatever its status. An
  // answer longer than MaxReplySize is cut there, and AnswerCut tells so until
  // the next request. Ticket names this request for Abort; 0 means none can
  // name it. A URL that names its host fails at once while the program's
  // pending name lookups are at their cap (TLookupLimit).
  bool Perform(const std::string &Method, const std::string &Url, std::uint64_t Ticket = 0);
  std::string_view ResponseBody() const { return {Response.data(), Response.size()}; }
  // What the answer holds in memory; never more than MaxReplySize.
  std::size_t ResponseCapacity() const { return Response.capacity(); }
  long Status() const { return StatusCode; }
  bool AnswerCut() const { return Cut; }
  // Why the last request failed, in the HTTP library's words; empty after
  // one that succeeded.
  std::string Failure() const { return FailureText; }

  // From any thread: ends the request with this ticket if it runs or is about
  // to run; a request with another ticket is never touched.
  void Abort(std::uint64_t Ticket);
  // From any thread: makes a running request look at its cancel flag now.
  void Wake();

private:
  // The library handles one transfer runs on.
  struct THandles {
    CURL *Easy = nullptr;
    CURLM *Multi = nullptr;
    curl_slist *Headers = nullptr;
  };
  THandles NewHandles();
  static void FreeHandles(const THandles &H);
  // Lets go of an unfinished transfer and goes on with new handles.
  void Abandon();
  // Gives back the place among the pending lookups, if this request holds one.
  void LetLookupGo();

  bool Prepare(const std::string &Method, const std::string &Url);
  // Drives the transfer until it ends, is stopped or passes its time-out;
  // Running tells whether it was still under way then.
  bool RunTransfer(std::uint64_t Ticket, bool &Running);
  // Notes Code as the reason of the request's failure; false.
  bool Failed(CURLcode Code);
  bool Stopped(std::uint64_t Ticket) const;
  static std::size_t OnData(char *Data, std::size_t Size, std::size_t Count, void *Self);

  THandles H;
  // Guards H.Multi against a Wake from another thread while it is replaced.
  std::mutex HandleLock;
  std::string Username, Password, Body;
  // A vector, whose reserve takes exactly what it is asked for.
  std::vector<char> Response;
  int TimeoutMs = 60000;
  long StatusCode = 0;
  bool Cut = false;
  const char *FailureText = "";
  // The request holds a place among the program's pending lookups
  // (TLookupLimit): from its start until its host name has resolved.
  bool LookupHeld = false;
  const std::atomic<bool> *Cancel = nullptr;
  std::atomic<std::uint64_t> AbortTicket{0};
};
