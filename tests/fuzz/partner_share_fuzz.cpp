// The partner-share report on partner ids as server data brings them: an id
// either stays off the queue or goes out in a path that the request builder's
// id check lets through.
#include "core/Lib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "map/MyMap.h"
#include "net/Loading.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string partner(reinterpret_cast<const char*>(data), size);
    MyMap::clearUrls();
    Lib::HeadImg = "1";
    Lib::v_hxUser = {partner};
    Lib::v_hxSliver = {30};
    Lib::v_hxExp = {5};
    {
        engine::RefPtr<MyMap> map(MyMap::create());
        map->loginSome();
        engine::RefPtr<Loading> sender(Loading::create(-1));
        for (std::size_t i = 0; i < Lib::v_url.size(); ++i) {
            if (Lib::v_urlState[i] != 151) continue;
            std::string path = Lib::v_url[i];
            if (!sender->buildPath(path, 151)) std::abort();
            if (path.compare(0, 9 + partner.size(), "/upuser2/" + partner) != 0) std::abort();
        }
        if (!Lib::v_hxUser.empty() || !Lib::v_hxSliver.empty() || !Lib::v_hxExp.empty())
            std::abort();
    }
    MyMap::clearUrls();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
