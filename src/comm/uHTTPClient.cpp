#include "uHTTPClient.h"

#include <mutex>

namespace {

void GlobalInit() {
  static std::once_flag Once;
  std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

THTTPClient::THTTPClient() {
  GlobalInit();
  Easy = curl_easy_init();
  Multi = curl_multi_init();
  // The frame is the whole body; an Expect header would only add a round trip.
  Headers = curl_slist_append(Headers, "Content-Type: text/html");
  Headers = curl_slist_append(Headers, "Expect:");
  curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &THTTPClient::OnData);
  curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
}

THTTPClient::~THTTPClient() {
  curl_multi_cleanup(Multi);
  curl_easy_cleanup(Easy);
  curl_slist_free_all(Headers);
}

void THTTPClient::SetCredentials(const std::string &User, const std::string &Pass) {
  Username = User;
  Password = Pass;
}

std::size_t THTTPClient::OnData(char *Data, std::size_t Size, std::size_t Count, void *Self) {
  auto *Client = static_cast<THTTPClient *>(Self);
  std::size_t Bytes = Size * Count;
  std::size_t Room = MaxReplySize - Client->Response.size();
  if (Bytes > Room) {
    Client->Response.append(Data, Room);
    Client->Truncated = true;
    return 0; // ends the transfer; what came so far is the answer
  }
  Client->Response.append(Data, Bytes);
  return Bytes;
}

bool THTTPClient::Prepare(const std::string &Method, const std::string &Url) {
  Response.clear();
  StatusCode = 0;
  Truncated = false;
  curl_easy_setopt(Easy, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeoutMs));
  curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(TimeoutMs));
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
  curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, Body.data());
  curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(Body.size()));
  curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, Headers);
  return true;
}

bool THTTPClient::Stopped(std::uint64_t Ticket) const {
  return (Cancel != nullptr && Cancel->load()) || (Ticket != 0 && AbortTicket.load() == Ticket);
}

bool THTTPClient::RunTransfer(std::uint64_t Ticket) {
  int Running = 1;
  while (Running > 0) {
    if (Stopped(Ticket) || curl_multi_perform(Multi, &Running) != CURLM_OK)
      return false;
    if (Running > 0)
      curl_multi_poll(Multi, nullptr, 0, 100, nullptr);
  }
  int Left = 0;
  CURLMsg *Msg = curl_multi_info_read(Multi, &Left);
  bool Done = Msg != nullptr && Msg->msg == CURLMSG_DONE &&
              (Msg->data.result == CURLE_OK || (Msg->data.result == CURLE_WRITE_ERROR && Truncated));
  curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &StatusCode);
  return Done;
}

bool THTTPClient::Perform(const std::string &Method, const std::string &Url, std::uint64_t Ticket) {
  if (Stopped(Ticket) || !Prepare(Method, Url))
    return false;
  curl_multi_add_handle(Multi, Easy);
  bool Ok = RunTransfer(Ticket);
  // Taking an unfinished transfer out closes its connection, so an aborted
  // request leaves nothing behind for the next one.
  curl_multi_remove_handle(Multi, Easy);
  if (!Ok)
    Response.clear();
  return Ok;
}

void THTTPClient::Abort(std::uint64_t Ticket) {
  AbortTicket.store(Ticket);
  Wake();
}

void THTTPClient::Wake() { curl_multi_wakeup(Multi); }
