#include "ScriptRunner.h"

#include "Log.h"
#include "NodeProtocol.h"
#include "NodeText.h"
#include "NodeWire.h"
#include "PacedQueue.h"
#include "ScriptGrammar.h"
#include "ScriptPayload.h"
#include "ScriptTcpLink.h"
#include "StatusValue.h"

#include <QHostAddress>

ScriptRunner::ScriptRunner(NodeWire &wire, PacedQueue &queue, ScriptTcpLink &tcp)
    : wire_(wire), queue_(queue), tcp_(tcp)
{
}

void ScriptRunner::sendDatagram(const QString &ip, quint16 port, const QByteArray &payload)
{
    // Only an address literal: a name must not start a lookup.
    QHostAddress address;
    if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        logLine(1060, "ServerScriptSend") << "no IPv4 address, not sent:" << ip << port;
        return;
    }
    wire_.write(UdpChannel::Send, payload, address, port);
}

void ScriptRunner::send(int tcp, const QString &ip, quint16 port, const QByteArray &payload)
{
    if (tcp == 0)
        sendDatagram(ip, port, payload);
    else if (tcp == 1)
        tcp_.write(ip, port, payload);
}

void ScriptRunner::runButton(const QStringList &scripts)
{
    // Port, Tcp and Hex carry over from one script of the list to the next.
    quint16 port = 0;
    int tcp = 0;
    int hex = 0;
    for (const QString &script : scripts) {
        QString ip;
        int time = 0;
        for (const ScriptLine &line : ScriptGrammar::lines(script)) {
            if (line.key == QLatin1String("IP")) {
                ip = line.value;
            } else if (line.key == QLatin1String("Port")) {
                port = ScriptGrammar::port(line.value);
            } else if (line.key == QLatin1String("Tcp")) {
                tcp = ScriptGrammar::number(line.value);
            } else if (line.key == QLatin1String("Hex")) {
                hex = ScriptGrammar::number(line.value);
            } else if (line.key == QLatin1String("Time")) {
                time = ScriptGrammar::number(line.value);
            } else if (line.key == QLatin1String("Data")) {
                if (ip == QLatin1String("127.0.0.1")) {
                    // Carried out in its turn; the rest of this script is not read.
                    const QByteArray command = NodeWire::encode(line.value, TextEncoding::Latin1);
                    queue_.enqueue(0, [this, command] {
                        if (inline_)
                            inline_(command);
                    });
                    break;
                }
                const QByteArray payload = ScriptPayload::bytes(line.value, hex != 0);
                if (time > 0) {
                    // The wait counts from this call, or from the payload
                    // before it when the queue is still busy.
                    queue_.enqueue(0, nullptr);
                }
                queue_.enqueue(time, [this, tcp, ip, port, payload] {
                    logLine(905, "ServerButtonCmd") << payload;
                    send(tcp, ip, port, payload);
                });
            }
        }
    }
}

void ScriptRunner::runSlider(const QString &uuid, const QString &script, double value, int type)
{
    logLine(790, "ServerSliderCmd") << value;
    QString ip;
    QString key;
    quint16 port = 0;
    int hex = 0;
    for (const ScriptLine &line : ScriptGrammar::lines(script)) {
        if (line.key == QLatin1String("IP")) {
            ip = line.value;
        } else if (line.key == QLatin1String("Port")) {
            port = ScriptGrammar::port(line.value);
        } else if (line.key == QLatin1String("Hex")) {
            hex = ScriptGrammar::number(line.value);
        } else if (line.key == QLatin1String("Key")) {
            key = line.value;
        } else if (line.key == QLatin1String("Data")) {
            const QString text =
                ScriptPayload::placeValue(line.value, key, ScriptPayload::sliderText(value, hex != 0));
            const QByteArray payload = ScriptPayload::bytes(text, hex != 0);
            logLine(838, "ServerSliderCmd") << payload << ip << port;
            queue_.enqueue(sendGap, [this, ip, port, payload] { sendDatagram(ip, port, payload); });
        }
    }
    if (type != 1)
        return;
    const QString number = StatusValue::sliderNumber(value);
    const QString status = QStringLiteral("S_%1_%2").arg(uuid, number);
    const QByteArray announce = NodeWire::encode(NodeText::setStatus(status), TextEncoding::Latin1);
    const QByteArray store = NodeWire::encode(NodeText::saveClientInfo(uuid, status), TextEncoding::Latin1);
    queue_.enqueue(0, [this, announce, store] {
        const QHostAddress group(QString::fromLatin1(NodeProtocol::commandGroup));
        wire_.write(UdpChannel::Send, announce, group, NodeProtocol::commandPort);
        wire_.write(UdpChannel::Send, store, group, NodeProtocol::commandPort);
    });
}

void ScriptRunner::runMatrix(const QString &script, const QString &xValue, const QString &yValue)
{
    logLine(697, "ServerMatrixCmd") << script << xValue << yValue;
    const QStringList x = ScriptPayload::matrixFields(xValue);
    const QStringList y = ScriptPayload::matrixFields(yValue);
    QString ip;
    quint16 port = 0;
    int tcp = 0;
    int hex = 0;
    for (const ScriptLine &line : ScriptGrammar::lines(script)) {
        if (line.key == QLatin1String("IP")) {
            ip = line.value;
        } else if (line.key == QLatin1String("Port")) {
            port = ScriptGrammar::port(line.value);
        } else if (line.key == QLatin1String("Tcp")) {
            tcp = ScriptGrammar::number(line.value);
        } else if (line.key == QLatin1String("Hex")) {
            hex = ScriptGrammar::number(line.value);
        } else if (line.key == QLatin1String("IPStr")) {
            if (ip == QLatin1String("0.0.0.0"))
                ip = ScriptPayload::replaceMatrixVars(line.value, x, y);
        } else if (line.key == QLatin1String("Data")) {
            const QByteArray payload =
                ScriptPayload::bytes(ScriptPayload::replaceMatrixVars(line.value, x, y), hex != 0);
            logLine(745, "ServerMatrixCmd") << payload << ip << port;
            // A crosspoint whose entry has no address stays silent.
            if (ip == QLatin1String("0.0.0.0"))
                continue;
            queue_.enqueue(sendGap, [this, tcp, ip, port, payload] { send(tcp, ip, port, payload); });
        }
    }
}
