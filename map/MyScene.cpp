// A scene initialised on construction.
#include "map/MyScene.h"

MyScene::MyScene() { engine::Scene::init(); }
