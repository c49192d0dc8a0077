#include "uHTTPClient.h"

#include "uLookupLimit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto PollStep = std::chrono::milliseconds(100);

void GlobalInit() {
  static std::once_flag Once;
  std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsAddress(std::string Host) {
  if (Host.size() > 2 && Host.front() == '[' && Host.back() == ']')
    Host = Host.substr(1, Host.size() - 2);
  in6_addr Buffer{};
  return ::inet_pton(AF_INET, Host.c_str(), &Buffer) == 1 || ::inet_pton(AF_INET6, Host.c_str(), &Buffer) == 1;
}

// Whether the URL names its host rather than giving its address: only a name
// needs a lookup. A URL that does not parse names none (its transfer fails at
// once anyway).
bool NamesAHost(const std::string &Url) {
  CURLU *Parts = curl_url();
  char *Host = nullptr;
  const bool Named = Parts != nullptr && curl_url_set(Parts, CURLUPART_URL, Url.c_str(), 0) == CURLUE_OK &&
                     curl_url_get(Parts, CURLUPART_HOST, &Host, 0) == CURLUE_OK && !IsAddress(Host);
  curl_free(Host);
  curl_url_cleanup(Parts);
  return Named;
}

// Whether the transfer's host name has resolved (an address counts at once).
bool NameResolved(CURL *Easy) {
  curl_off_t Resolved = 0;
  curl_easy_getinfo(Easy, CURLINFO_NAMELOOKUP_TIME_T, &Resolved);
  return Resolved > 0;
}

} // namespace

THTTPClient::THTTPClient() {
  GlobalInit();
  H = NewHandles();
}

THTTPClient::~THTTPClient() { FreeHandles(H); }

THTTPClient::THandles THTTPClient::NewHandles() {
  THandles N;
  N.Easy = curl_easy_init();
  N.Multi = curl_multi_init();
  // The frame is the whole body; an Expect header would only add a round trip.
  N.Headers = curl_slist_append(N.Headers, "Content-Type: text/html");
  N.Headers = curl_slist_append(N.Headers, "Expect:");
  curl_easy_setopt(N.Easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(N.Easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(N.Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(N.Easy, CURLOPT_WRITEFUNCTION, &THTTPClient::OnData);
  curl_easy_setopt(N.Easy, CURLOPT_WRITEDATA, this);
  return N;
}

void THTTPClient::FreeHandles(const THandles &Old) {
  curl_multi_cleanup(Old.Multi);
  curl_easy_cleanup(Old.Easy);
  curl_slist_free_all(Old.Headers);
}

void THTTPClient::SetCredentials(const std::string &User, const std::string &Pass) {
  Username = User;
  Password = Pass;
}

// The answer grows by doubling, but never past the cap, so the cap bounds
// the memory an answer holds, not only its length.
std::size_t THTTPClient::OnData(char *Data, std::size_t Size, std::size_t Count, void *Self) {
  auto *Client = static_cast<THTTPClient *>(Self);
  std::vector<char> &Response = Client->Response;
  const std::size_t Bytes = Size * Count;
  const std::size_t Taken = std::min(Bytes, MaxReplySize - Response.size());
  const std::size_t Needed = Response.size() + Taken;
  if (Needed > Response.capacity())
    Response.reserve(std::min(std::max(Needed, 2 * Response.capacity()), MaxReplySize));
  Response.insert(Response.end(), Data, Data + Taken);
  if (Taken == Bytes)
    return Bytes;
  Client->Cut = true;
  return 0; // ends the transfer; what came so far is the answer
}

// The library's own time-outs stay off: one that ran out during the name
// lookup would wait inside the transfer for the lookup to end. RunTransfer
// keeps the time instead.
bool THTTPClient::Prepare(const std::string &Method, const std::string &Url) {
  // Also gives back what a long answer before took.
  std::vector<char>().swap(Response);
  StatusCode = 0;
  Cut = false;
  CURL *Easy = H.Easy;
  curl_easy_setopt(Easy, CURLOPT_URL, Url.c_str());
  bool Auth = !Username.empty();
  curl_easy_setopt(Easy, CURLOPT_HTTPAUTH, Auth ? CURLAUTH_BASIC : CURLAUTH_NONE);
  curl_easy_setopt(Easy, CURLOPT_USERNAME, Auth ? Username.c_str() : nullptr);
  curl_easy_setopt(Easy, CURLOPT_PASSWORD, Auth ? Password.c_str() : nullptr);
  if (Method == "GET") {
    curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, nullptr);
    return true;
  }
  if (Method != "POST")
    return false;
  curl_easy_setopt(Easy, CURLOPT_POST, 1L);
  // A copy: an abandoned transfer may outlive the body.
  curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(Body.size()));
  curl_easy_setopt(Easy, CURLOPT_COPYPOSTFIELDS, Body.data());
  curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, H.Headers);
  return true;
}

bool THTTPClient::Stopped(std::uint64_t Ticket) const {
  return (Cancel != nullptr && Cancel->load()) || (Ticket != 0 && AbortTicket.load() == Ticket);
}

bool THTTPClient::Failed(CURLcode Code) {
  FailureText = curl_easy_strerror(Code);
  return false;
}

// A request that is stopped (its watchdog, its owner) fails as one that timed out.
bool THTTPClient::RunTransfer(std::uint64_t Ticket, bool &Running) {
  const auto Deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  int Active = 1;
  Running = true;
  while (Active > 0) {
    const auto Left = Deadline - TClock::now();
    if (Stopped(Ticket) || (TimeoutMs > 0 && Left <= TClock::duration::zero()))
      return Failed(CURLE_OPERATION_TIMEDOUT);
    if (const CURLMcode Code = curl_multi_perform(H.Multi, &Active); Code != CURLM_OK) {
      FailureText = curl_multi_strerror(Code);
      return false;
    }
    if (LookupHeld && NameResolved(H.Easy))
      LetLookupGo();
    if (Active > 0) {
      const auto Wait = TimeoutMs > 0 ? std::min<TClock::duration>(PollStep, Left) : PollStep;
      const auto WaitMs = std::chrono::ceil<std::chrono::milliseconds>(Wait).count();
      curl_multi_poll(H.Multi, nullptr, 0, static_cast<int>(WaitMs), nullptr);
    }
  }
  Running = false;
  int Left = 0;
  CURLMsg *Msg = curl_multi_info_read(H.Multi, &Left);
  curl_easy_getinfo(H.Easy, CURLINFO_RESPONSE_CODE, &StatusCode);
  const CURLcode Result = Msg != nullptr && Msg->msg == CURLMSG_DONE ? Msg->data.result : CURLE_RECV_ERROR;
  return Result == CURLE_OK || (Result == CURLE_WRITE_ERROR && Cut) || Failed(Result);
}

bool THTTPClient::Perform(const std::string &Method, const std::string &Url, std::uint64_t Ticket) {
  FailureText = "";
  if (Stopped(Ticket))
    return Failed(CURLE_OPERATION_TIMEDOUT);
  if (!Prepare(Method, Url))
    return Failed(CURLE_UNSUPPORTED_PROTOCOL);
  // At the cap of pending lookups a name is as good as one that does not resolve.
  const bool Named = NamesAHost(Url);
  if (Named && !TLookupLimit::Reserve())
    return Failed(CURLE_COULDNT_RESOLVE_HOST);
  LookupHeld = Named;
  curl_multi_add_handle(H.Multi, H.Easy);
  bool Running = false;
  bool Ok = RunTransfer(Ticket, Running);
  if (Running)
    Abandon();
  else {
    curl_multi_remove_handle(H.Multi, H.Easy);
    LetLookupGo();
  }
  if (!Ok)
    Response.clear();
  return Ok;
}

// Taking an unfinished transfer out of its multi handle closes its connection,
// so nothing of it is left for the next request; but while its host name is
// still being looked up, it waits for the lookup, which cannot be cancelled
// and may take many seconds. Such a transfer goes to the program's reaper,
// counted as a pending lookup with the place its request holds, and the
// client goes on with new handles at once.
void THTTPClient::Abandon() {
  THandles Old;
  {
    std::lock_guard L(HandleLock);
    Old = H;
    H = NewHandles();
  }
  auto Release = [Old] {
    curl_multi_remove_handle(Old.Multi, Old.Easy);
    FreeHandles(Old);
  };
  if (NameResolved(Old.Easy)) {
    Release();
    LetLookupGo();
    return;
  }
  TLookupLimit::Reap(Release, LookupHeld);
  LookupHeld = false;
}

void THTTPClient::LetLookupGo() {
  if (LookupHeld)
    TLookupLimit::Release();
  LookupHeld = false;
}

void THTTPClient::Abort(std::uint64_t Ticket) {
  AbortTicket.store(Ticket);
  Wake();
}

void THTTPClient::Wake() {
  std::lock_guard L(HandleLock);
  curl_multi_wakeup(H.Multi);
}
