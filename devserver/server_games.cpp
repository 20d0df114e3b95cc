/*
 * Serves a small browser game at four fixed addresses that differ in how and when they reply.
 * dispatch() asks isGameAddress() first and calls serveGame() only when no fault matched.
 * serveGame() settles the refusals and the silent address, then sends the page at once or from a
 * timer. The page names the line that served it, so a test or a person can see which candidate was
 * picked.
 */
#include "devserver/server_core.h"

#include <QTimer>

// The single-game channel's candidate addresses under "/web/game/", each answering at its own pace
// so the client's picker has something to measure: "one-a" at once, "one-b" after a moment,
// "one-c" never (the connection stays open until the client gives up) and "one-d" refusing HEAD
// with 405. Every one that answers a GET serves the same small game.
namespace vesnor::devserver {

namespace {

// Builds the page with the line's name put in at %1. arg() treats a percent sign followed by a
// digit as a marker, so the CSS percentages must keep a non-digit after them, as in "50%;". In the
// script, movement and the 30 second countdown use measured frame time, so the frame rate doesn't
// change them; a new bubble appears with chance dt*2.5 per frame, about 2.5 a second.
QString gamePage(const QString& line)
{
    return QStringLiteral(R"(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>泡泡小游戏</title>
<style>
html,body{margin:0;height:100%;background:#121212;color:#eee;font-family:sans-serif;overflow:hidden}
#bar{position:absolute;left:0;right:0;top:0;height:56px;display:flex;align-items:center;gap:32px;padding:0 28px;
background:#1f1f1f;font-size:20px}
#bar b{color:#2fe6af}#line{margin-left:auto;color:#888;font-size:15px}
canvas{position:absolute;top:56px;left:0}
#again{position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);display:none;padding:14px 40px;
font-size:22px;border:0;border-radius:24px;background:#2fe6af;color:#121212;cursor:pointer}
</style></head><body>
<div id="bar"><span>泡泡小游戏</span><span>得分 <b id="score">0</b></span><span>剩余 <b id="time">30</b> 秒</span>
<span id="line">%1</span></div>
<canvas id="field"></canvas><button id="again">再来一局</button>
<script>
const field=document.getElementById('field'),g=field.getContext('2d');
const colours=['#2fe6af','#4fc3f7','#ffb74d','#f06292','#ba68c8'];
let bubbles=[],score=0,left=30,playing=true,last=performance.now();
function fit(){field.width=innerWidth;field.height=innerHeight-56}
addEventListener('resize',fit);fit();
function spawn(){const r=18+Math.random()*26;bubbles.push({x:r+Math.random()*(field.width-2*r),y:field.height+r,r,
v:40+Math.random()*80,c:colours[Math.floor(Math.random()*colours.length)]})}
function frame(now){const dt=(now-last)/1000;last=now;
if(playing){if(Math.random()<dt*2.5)spawn();left-=dt;if(left<=0){left=0;playing=false;
document.getElementById('again').style.display='block'}}
document.getElementById('time').textContent=Math.ceil(left);
g.clearRect(0,0,field.width,field.height);
bubbles=bubbles.filter(b=>{b.y-=b.v*dt;return b.y+b.r>0});
for(const b of bubbles){g.beginPath();g.arc(b.x,b.y,b.r,0,Math.PI*2);g.fillStyle=b.c+'cc';g.fill();
g.beginPath();g.arc(b.x-b.r/3,b.y-b.r/3,b.r/4,0,Math.PI*2);g.fillStyle='#ffffff88';g.fill()}
requestAnimationFrame(frame)}
requestAnimationFrame(frame);
field.addEventListener('mousedown',e=>{if(!playing)return;
const i=bubbles.findIndex(b=>Math.hypot(b.x-e.offsetX,b.y-e.offsetY)<=b.r);
if(i>=0){bubbles.splice(i,1);score++;document.getElementById('score').textContent=score}});
document.getElementById('again').onclick=()=>{score=0;left=30;playing=true;bubbles=[];
document.getElementById('score').textContent=0;document.getElementById('again').style.display='none'};
for(let i=0;i<6;i++){spawn();bubbles[i].y=Math.random()*field.height}
</script></body></html>
)")
        .arg(line.toHtmlEscaped());
}

HttpResponse page(const QString& line)
{
    HttpResponse r;
    r.contentType = "text/html; charset=utf-8";
    r.body = gamePage(line).toUtf8();
    return r;
}

} // namespace

// Compares whole paths. Other names under "/web/game/" are not candidates and get the generic page
// from serveStatic().
bool ServerCore::isGameAddress(const QString& path)
{
    return path == QLatin1String(kGameFast) || path == QLatin1String(kGameSlow) ||
           path == QLatin1String(kGameSilent) || path == QLatin1String(kGameNoHead);
}

void ServerCore::serveGame(const HttpRequest& request, QPointer<QTcpSocket> socket, bool headOnly)
{
    const QString& path = request.path;
    // Taken out now because the slow branch replies after this function has returned, when the
    // request reference may no longer be valid.
    const bool close = request.wantsClose();
    // Comes before the silent check, so a POST to "one-c" does get a 405. The method isn't HEAD
    // here, so the body is sent with it.
    if (request.method != "GET" && request.method != "HEAD") {
        HttpListener::send(socket, HttpResponse::text(QStringLiteral("method not allowed"), 405), false, close);
        return;
    }
    if (path == QLatin1String(kGameSilent))
        return; // never answered
    // Only HEAD is refused. A GET goes on to the last send and gets the page for line D, so a
    // client that probes with HEAD alone would wrongly rule this address out.
    if (path == QLatin1String(kGameNoHead) && headOnly) {
        HttpListener::send(socket, HttpResponse::text(QStringLiteral("method not allowed"), 405), true, close);
        return;
    }
    // The wait applies to HEAD as well as GET, so either kind of probe measures the 150 ms. The
    // lambda holds copies and a guarded socket pointer, because the client may disconnect before
    // it fires.
    if (path == QLatin1String(kGameSlow)) {
        QTimer::singleShot(kGameSlowMs, owner, [socket, headOnly, close] {
            HttpListener::send(socket, page(QStringLiteral("线路 B")), headOnly, close);
        });
        return;
    }
    // Only the fast address and a GET to the no-HEAD one reach this point, so whatever isn't fast
    // is line D.
    HttpListener::send(socket, page(path == QLatin1String(kGameFast) ? QStringLiteral("线路 A") : QStringLiteral("线路 D")),
                       headOnly, close);
}

} // namespace vesnor::devserver
