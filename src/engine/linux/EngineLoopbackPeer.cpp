// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/linux/EngineLoopbackPeer.h"

#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/sysio/linux/SystemCalls.h"

namespace
{
/** A netlink socket of the kernel's socket diagnostics, closed when it goes. */
class DiagSocket
{
public:
    DiagSocket()
        : m_fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG))
    {
    }
    ~DiagSocket()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    DiagSocket(const DiagSocket&) = delete;
    DiagSocket& operator=(const DiagSocket&) = delete;

    int fd() const
    {
        return m_fd;
    }

private:
    int m_fd;
};
} // namespace

bool EngineLoopbackPeer::isOwnUser(const QTcpSocket& connection)
{
    bool peerIpv4 = false;
    bool ourIpv4 = false;
    const quint32 peer = connection.peerAddress().toIPv4Address(&peerIpv4);
    const quint32 ours = connection.localAddress().toIPv4Address(&ourIpv4);
    if (!peerIpv4 || !ourIpv4) {
        return false;
    }
    // The kernel looks up the one socket whose local end is our peer and whose remote end is us,
    // and names the user who made it. Reading the whole socket table instead costs as much as the
    // machine has connections, on the thread that serves the engine, and the table is not read in
    // one piece: a line can be missed while other connections come and go.
    DiagSocket diag;
    if (diag.fd() < 0) {
        return false;
    }
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query {};
    query.header.nlmsg_len = sizeof(query);
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = ~0U;
    query.request.id.idiag_sport = htons(connection.peerPort());
    query.request.id.idiag_dport = htons(connection.localPort());
    query.request.id.idiag_src[0] = htonl(peer);
    query.request.id.idiag_dst[0] = htonl(ours);
    query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    const auto sent = retryOnInterrupt([&]() {
        return ::sendto(
            diag.fd(), &query, sizeof(query), 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
    });
    if (sent != static_cast<ssize_t>(sizeof(query))) {
        return false;
    }
    alignas(nlmsghdr) char answer[1024];
    const auto received = retryOnInterrupt([&]() { return ::recv(diag.fd(), answer, sizeof(answer), 0); });
    if (received < 0) {
        return false;
    }
    // One message: the socket's description, or an error when there is no such socket.
    const auto* message = reinterpret_cast<const nlmsghdr*>(answer);
    if (!NLMSG_OK(message, static_cast<unsigned int>(received)) || message->nlmsg_type != SOCK_DIAG_BY_FAMILY
        || message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        return false;
    }
    inet_diag_msg description;
    std::memcpy(&description, answer + NLMSG_LENGTH(0), sizeof(description));
    return description.idiag_uid == ::geteuid();
}
