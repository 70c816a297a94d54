// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/AdminTasksProcessorServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "taskwarden/CreateProcessTaskProcessor.h"
#include "taskwarden/SealedCopyBudget.h"
#include "taskwarden/UpdateAppTaskProcessor.h"
#include "taskwarden/linux/DetachedProgram.h"
#include "taskwarden/linux/OwnProgramFile.h"
#include "taskwarden/linux/ProcessUser.h"

namespace
{
const char* typeName(AdminTaskType type)
{
    // Every type other than UpdateApp is logged as create_process, including a type that no
    // processor handles.
    return type == AdminTaskType::UpdateApp ? "update_app" : "create_process";
}

/** A client's text fit for one log line: no control characters, and not too long. */
QByteArray printable(const std::string& text)
{
    constexpr std::size_t kMaxLogged = 512;
    // A 600-byte text becomes its first 512 bytes with "..." appended, 515 bytes in all.
    QByteArray line = QByteArray::fromStdString(text.substr(0, kMaxLogged));
    for (char& c : line) {
        // Newlines and other control bytes become '?', so a client's text cannot start a second
        // log line. Bytes from 0x80 up are kept.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    if (text.size() > kMaxLogged) {
        line += "...";
    }
    return line;
}

QString resultText(AdminTaskResult& result)
{
    return QString::fromStdString(serializeToJsonText(result, 0));
}

/** The answer to a text that is no task: an error, under the task's type when that much reads. */
AdminTaskResult unreadableTaskResult(const QString& message)
{
    AdminTaskResult result;
    // A text that is not a JSON object yields an empty object, so type is undefined and its string
    // is empty.
    const QJsonValue type = QJsonDocument::fromJson(message.toUtf8()).object().value(QLatin1String("type"));
    // Only the update type's name is recognised. Any other or missing type leaves the result's
    // default type in place.
    if (type.toString() == QLatin1String(typeName(AdminTaskType::UpdateApp))) {
        result.type = AdminTaskType::UpdateApp;
    }
    result.error = AdminTaskResult::kErrorUnknown;
    return result;
}
} // namespace

AdminTasksProcessorServer::AdminTasksProcessorServer(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_server(serverName)
    , m_sealedCopies(SealedCopyBudget::create())
{
    connect(
        &m_server, &TasksProcessorLocalServer::messageReceived, this, &AdminTasksProcessorServer::onMessageReceived);
    connect(
        &m_server, &TasksProcessorLocalServer::connectionClosed, this, &AdminTasksProcessorServer::onConnectionClosed);
}

AdminTasksProcessorServer::~AdminTasksProcessorServer()
{
    // Processors are children and go with the server; their last signals find nobody here.
    for (auto it = m_processors.constBegin(); it != m_processors.constEnd(); ++it) {
        it.key()->disconnect(this);
    }
    // Programs started without waiting live on; only their watch goes.
    for (auto it = m_detached.constBegin(); it != m_detached.constEnd(); ++it) {
        // This also removes the ended handler connected in onDetachedProgramStarted, which would
        // otherwise touch m_detached during destruction.
        it.key()->disconnect(this);
    }
}

TasksProcessorLocalServer& AdminTasksProcessorServer::localServer()
{
    return m_server;
}

void AdminTasksProcessorServer::setProgramFile(const QString& path)
{
    m_programFile = path;
}

bool AdminTasksProcessorServer::hasRunningTasks() const
{
    return !m_processors.isEmpty();
}

void AdminTasksProcessorServer::start()
{
    m_server.start();
}

void AdminTasksProcessorServer::stop()
{
    m_server.stop();
}

void AdminTasksProcessorServer::onMessageReceived(TasksProcessorLocalServer::connection_id id, const QString& message)
{
    quint32 uid = 0;
    // Without a peer uid there is no one to charge or answer, so nothing is sent.
    if (!m_server.peerUid(id, uid)) {
        qWarning("taskwarden: connection %u: task dropped, the connection is gone", id);
        return;
    }
    AdminTask task;
    if (!deserializeFromJsonText(task, message.toStdString(), 0)) {
        // Its client pairs results with tasks by their order: it gets an answer like every other.
        if (m_server.mayLog(uid)) {
            qWarning("taskwarden: uid %u, connection %u: a task that cannot be read, answered with an error: %s", uid,
                id, printable(message.toStdString()).constData());
        }
        AdminTaskResult refused = unreadableTaskResult(message);
        m_server.sendMessage(id, resultText(refused));
        return;
    }
    if (m_server.mayLog(uid)) {
        qInfo("taskwarden: uid %u, connection %u: task %s %u, program \"%s\", wait %d", uid, id, typeName(task.type),
            task.id, printable(task.createProcess.exe).constData(), task.createProcess.wait ? 1 : 0);
    }

    // The type and id are filled in first, so any refusal below still pairs with its task.
    AdminTaskResult refused;
    refused.type = task.type;
    refused.id = task.id;
    AdminTaskProcessor* processor = nullptr;
    // Processors and detached programs of this uid both count. For example, 6 running tasks and 2
    // detached programs make 8, so a ninth task is refused.
    if (tasksOf(uid) >= kMaxTasksPerUser) {
        if (m_server.mayLog(uid)) {
            qWarning("taskwarden: uid %u, connection %u: task %u refused, %d tasks or programs of this user run "
                     "already",
                uid, id, task.id, kMaxTasksPerUser);
        }
        refused.error = AdminTaskResult::kErrorUnknown;
    } else if (sharedPlacesInUse() >= kMaxTasksOverall) {
        if (m_server.mayLog(uid)) {
            qWarning("taskwarden: uid %u, connection %u: task %u refused, %d tasks or programs of all users run "
                     "already",
                uid, id, task.id, kMaxTasksOverall);
        }
        refused.error = AdminTaskResult::kErrorUnknown;
    } else if (task.type == AdminTaskType::CreateProcess) {
        processor = new CreateProcessTaskProcessor(this);
    } else if (task.type == AdminTaskType::UpdateApp) {
        processor = new UpdateAppTaskProcessor(this);
    } else {
        // This is reached by a type that is neither create nor update. It is still logged as
        // create_process.
        refused.error = AdminTaskResult::kErrorNotImplemented;
    }
    if (!processor) {
        m_server.sendMessage(id, resultText(refused));
        return;
    }
    // The processor is registered and connected before process is called, because finished may be
    // emitted within process and is only handled for processors found in m_processors.
    m_processors.insert(processor, RunningTask {id, uid});
    processor->setClientUid(uid);
    // The copies are charged to the shared budget under the sender's uid.
    processor->setAccount(SealedCopyAccount {m_sealedCopies, uid, true});
    connect(processor, &AdminTaskProcessor::finished, this, &AdminTasksProcessorServer::onTaskProcessFinished);
    connect(processor, &AdminTaskProcessor::detachedProgramStarted, this,
        &AdminTasksProcessorServer::onDetachedProgramStarted);
    connect(
        processor, &AdminTaskProcessor::restartRequested, this, &AdminTasksProcessorServer::onRestartRequestedByTask);
    processor->process(task);
}

void AdminTasksProcessorServer::onTaskProcessFinished()
{
    auto* processor = qobject_cast<AdminTaskProcessor*>(sender());
    const auto found = m_processors.find(processor);
    // A processor that is already gone from the map, whether finished or dropped, is ignored, so
    // no second result is sent.
    if (found == m_processors.end()) {
        return;
    }
    const RunningTask running = found.value();
    // The entry is removed before taskFinished, so hasRunningTasks and the limits already see the
    // task as gone.
    m_processors.erase(found);
    AdminTaskResult result = processor->result();
    const QByteArray refusal = processor->refusal();
    if (!refusal.isEmpty() && m_server.mayLog(running.uid)) {
        qWarning("taskwarden: uid %u, connection %u: task %u refused, %s", running.uid, running.connection, result.id,
            refusal.constData());
    }
    if (m_server.mayLog(running.uid)) {
        qInfo("taskwarden: uid %u, connection %u: task %s %u finished, error \"%s\", exit code %d", running.uid,
            running.connection, typeName(result.type), result.id, printable(result.error).constData(),
            result.createProcess.exitCode);
    }
    m_server.sendMessage(running.connection, resultText(result));
    // A restart request still follows the end of an update.
    disconnect(processor, &AdminTaskProcessor::finished, this, &AdminTasksProcessorServer::onTaskProcessFinished);
    // deleteLater is used because this slot runs inside the processor's own signal.
    processor->deleteLater();
    emit taskFinished();
}

void AdminTasksProcessorServer::onRestartRequestedByTask()
{
    // The restart is passed on when no program file is set or the file was replaced.
    if (!m_programFile.isEmpty() && !OwnProgramFile::wasReplaced(m_programFile)) {
        // Any user may ask with any signed installer; only a new version is worth a restart.
        const auto* processor = qobject_cast<AdminTaskProcessor*>(sender());
        // Without a sending processor the log falls back to uid 0.
        const quint32 uid = processor ? processor->account().uid : 0;
        if (m_server.mayLog(uid)) {
            qInfo("taskwarden: uid %u: restart not needed, %s was not replaced", uid, qUtf8Printable(m_programFile));
        }
        return;
    }
    emit restartRequested();
}

void AdminTasksProcessorServer::onDetachedProgramStarted(DetachedProgram* program)
{
    const auto found = m_processors.constFind(qobject_cast<AdminTaskProcessor*>(sender()));
    // Programs from processors no longer in the map are not taken on, and neither are programs
    // that have already ended, so they never count against anyone.
    if (found == m_processors.constEnd() || !program || program->hasEnded()) {
        return;
    }
    // The program is reparented to the server so it outlives its processor, which is deleted after
    // finishing.
    program->setParent(this);
    m_detached.insert(program, found->uid);
    connect(program, &DetachedProgram::ended, this, [this, program] {
        // Once it ends, the program stops counting against its user and the shared places.
        m_detached.remove(program);
        program->deleteLater();
    });
}

void AdminTasksProcessorServer::onConnectionClosed(TasksProcessorLocalServer::connection_id id)
{
    QList<AdminTaskProcessor*> dropped;
    int ending = 0;
    quint32 uid = 0;
    for (auto it = m_processors.begin(); it != m_processors.end();) {
        // Tasks whose program has already started stay, and so do those of other connections.
        if (it->connection != id || it.key()->hasStartedProgram()) {
            ++it;
            continue;
        }
        // The log names the uid of the last task found here.
        uid = it->uid;
        // A check still running stays its sender's until it has stopped: the sender cannot pile
        // up work that nobody waits for by closing connections.
        if (!it.key()->abandon()) {
            // The task stays in the map and keeps counting until its check stops and its processor
            // emits finished, which is handled in onTaskProcessFinished.
            ++ending;
            ++it;
            continue;
        }
        dropped << it.key();
        it = m_processors.erase(it);
    }
    if (dropped.isEmpty() && ending == 0) {
        return;
    }
    // Whoever sent them no longer waits, and may have run the programs itself meanwhile.
    if (m_server.mayLog(uid)) {
        // For example, 2 dropped now and 1 ending later logs "3 tasks ... 1 of them".
        qInfo("taskwarden: uid %u, connection %u closed: %lld tasks not started yet dropped, %d of them once their "
              "checks stop",
            uid, id, static_cast<long long>(dropped.size() + ending), ending);
    }
    for (AdminTaskProcessor* processor : qAsConst(dropped)) {
        // The processor is disconnected first, so its destruction reaches no slot of this server.
        // Deleting it directly is fine because no signal of it is running here.
        processor->disconnect(this);
        delete processor;
    }
    // Abandoned tasks report through onTaskProcessFinished later, so taskFinished here is only for
    // those deleted now.
    if (!dropped.isEmpty()) {
        emit taskFinished();
    }
}

int AdminTasksProcessorServer::sharedPlacesInUse() const
{
    int count = 0;
    for (auto it = m_processors.constBegin(); it != m_processors.constEnd(); ++it) {
        // Each task holds a shared place unless its program is found to run as its sender. For
        // example, three processors with one such program count 2.
        count += runsAsItsSender(it.key()->programPid(), it->uid) ? 0 : 1;
    }
    for (auto it = m_detached.constBegin(); it != m_detached.constEnd(); ++it) {
        count += runsAsItsSender(it.key()->pid(), it.value()) ? 0 : 1;
    }
    return count;
}

bool AdminTasksProcessorServer::runsAsItsSender(qint64 pid, quint32 uid)
{
    // Its sender can stop it or keep it waiting as long as it likes: a place of that user's
    // alone. Looked at anew each time, since a program may change its user as it runs.
    return uid != 0 && ProcessUser::runsWhollyAs(pid, uid);
}

int AdminTasksProcessorServer::tasksOf(quint32 uid) const
{
    int count = 0;
    // A finished task whose detached program still runs counts once, through m_detached.
    for (const RunningTask& running : m_processors) {
        count += running.uid == uid ? 1 : 0;
    }
    for (const quint32 owner : m_detached) {
        count += owner == uid ? 1 : 0;
    }
    return count;
}
