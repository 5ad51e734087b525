#pragma once

#include <QString>

#include <memory>

namespace zorvatel::platform {

// A request to have a number dialled by whatever dialling application the
// user has. The results are those of assisted telephony: 0 when the request
// was accepted, or one of the negative codes below.
class Telephony
{
public:
    enum Result {
        Accepted = 0,
        NoRequestRecipient = -2, // no dialling application
        RequestQueueFull = -3,   // the previous request is still being handed over
        InvalidDestination = -4, // the number cannot be dialled
    };

    virtual ~Telephony() = default;
    virtual int requestMakeCall(const QString &destination, const QString &applicationName, const QString &calledParty,
                                const QString &comment) = 0;
};

// The desktop's dialling application: the number becomes a tel: link
// (RFC 3966) handed to the application registered for tel: links.
class DesktopTelephony final : public Telephony
{
public:
    ~DesktopTelephony() override;

    int requestMakeCall(const QString &destination, const QString &applicationName, const QString &calledParty,
                        const QString &comment) override;

    // The tel: link of a number as people write it: the separators people
    // put between digits (spaces, dashes, dots, brackets, slashes) go; a
    // Czech number without a country code gets +420, and 00 becomes +. A
    // Czech short number (112, 150, 155, 156, 158, 1180-1189, 116xxx) is a
    // local link with the context +420. Empty when no valid number comes of
    // it.
    static QString telUri(const QString &number);

private:
    // Set while GIO hands the last request over; shared with its callback,
    // which may come after this object is gone.
    std::shared_ptr<bool> m_launching = std::make_shared<bool>(false);
};

} // namespace zorvatel::platform
