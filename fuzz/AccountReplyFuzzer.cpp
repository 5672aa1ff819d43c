// Reads the input as an account-server reply body the way the login road does: the form
// decoding, the call's reading of the reply (a JSON object and its status), then the login
// reply's own reading with its update information. Outside input may only fail as the
// road's failures do, with a PlatformException (a ServiceException among them): any other
// exception escapes the harness and is a find.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "LoginReply.h"
#include "PlatformException.h"
#include "ZVWebApiReply.h"
#include "http/ZVHttpMethod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    try
    {
        const CSJson::Value reply = ZVWebApiReply::read(ZVHttpMethod::decodeFromPercentEscapeString(body));
        LoginReply::read(reply);
    }
    catch (const PlatformException&)
    {
    }
    return 0;
}
