#pragma once
// The deadlines of one HTTP exchange with another program (the sync server, Voicebox, the update
// feed): a peer that stalls or trickles is dropped, whatever it sends.

namespace kalamo::host {

// In milliseconds.
struct TransferLimits {
  long connectMs = 15'000;  // connection (and TLS) set up
  // From the moment the whole request is out until the answer's headers are all in: the time
  // the peer may think, and what a peer trickling its headers gets.
  long answerMs = 60'000;
  long totalMs = 600'000;  // the whole exchange, whatever the rate
  // While the request body goes out or the answer body comes in, fewer bytes than this per
  // second on average over a window of `rateWindowMs` ends the exchange.
  long minBytesPerSecond = 1024;
  long rateWindowMs = 20'000;
};

}  // namespace kalamo::host
