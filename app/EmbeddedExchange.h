#pragma once
// The sandbox exchange inside the workstation's own process, for the default run: started before the
// session opens whenever the messaging configuration names no other exchange. With the in-process
// transport no other exchange can be on the bus, so it starts; a transport that reaches a real exchange
// (nats) starts none. The data set is [SANDBOX] DataSet of the configuration (relative to its folder),
// the repository's test data set when the key is absent. [SANDBOX] Activity (events a second) and Seed
// set the other traders' activity on it, over the data set's own "Sandbox.ini".
#include "sandbox/SandboxPeer.h"

#include <memory>
#include <string>

class EmbeddedExchange {
public:
    // The data set used when [SANDBOX] DataSet names none.
    static std::string DefaultDataSet();

    // Reads the configuration file (VAZUZO.ini) and starts the sandbox when it is wanted. False, with
    // the reason for the user, when it was wanted and could not start (a data set that does not load).
    bool Start(const std::string& libraryIni, std::string* reason);
    void Stop();
    // Null when none was started.
    SandboxPeer* Peer() { return m_peer.get(); }
    const std::string& DataSet() const { return m_dataSet; }

private:
    std::unique_ptr<SandboxPeer> m_peer;
    std::string m_dataSet;
};
