#ifndef TESTS_SUPPORT_PLAYSCENE_H
#define TESTS_SUPPORT_PLAYSCENE_H

// A stand-in for the game scene: only its play button, at a fixed frame
// (200, 100, 40 x 20 from the top left), which the first level's tutorial
// hand points at.
//
//   test::PlayScene* scene = new test::PlayScene;
//   scene->Build(&context);
//   UI::SceneManager::Instance()->RegisterScene(*scene);   // deleted by the manager

#include <UI/WDScene.h>
#include <UI/WDView.h>

namespace test
{

class PlayScene : public UI::Scene
{
public:
    lang::String GetName() const override { return "GameScene"; }
    void Build(gr::Context* context)
    {
        Init(context, nullptr);
        play.Init(UIRect(200.0f, 100.0f, 40.0f, 20.0f));
        play.SetViewName("ButtonPlay");
        GetView()->AddSubview(play);
    }
    ~PlayScene() override { GetView()->RemoveSubview(play); }

    UI::View play{this};
};

} // namespace test

#endif
