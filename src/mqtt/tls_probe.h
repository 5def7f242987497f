#pragma once

#include <string>

#include "mqtt/endpoint.h"

namespace veltrow::mqtt {

// Why a broker's port and this client's TLS settings do not meet, found by a handshake of its
// own: libmosquitto says only that the handshake failed.
enum class TlsFault {
  none,       // the handshake and the certificate are fine
  expired,    // the certificate has expired, or is not valid yet
  wrongHost,  // the certificate does not name the host
  unknownCa,  // the certificate is not signed by the given (or a system) CA
  notTls,     // the port does not speak TLS
  otherTls,   // the handshake failed for another reason
  unreachable,
};

TlsFault probeTls(const Settings& settings);
// True when the port answers a TLS handshake at all: for an "mqtt://" address, a TLS port.
bool speaksTls(const Endpoint& endpoint);

// The sentence for the user; "" for none and unreachable.
std::string tlsFaultText(TlsFault fault, const Endpoint& endpoint);

}  // namespace veltrow::mqtt
