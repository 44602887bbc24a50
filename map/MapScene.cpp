// Starting the map scene.
#include "map/MapScene.h"

#include "engine/platform/Director.h"
#include "map/MyMap.h"

void MapScene::runThisTest() {
    // Autoreleased: the scene alone keeps the layer.
    addChild(MyMap::create());
    engine::Director::getInstance()->replaceScene(this);
}
