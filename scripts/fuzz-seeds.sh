#!/usr/bin/env bash
# Saves real answers of the local backend as the fuzz corpus seeds (fuzz/corpus/<target>/), then the
# stored values the stores write from them. Run it again when the backend's answers change shape;
# the seeds are committed.
#   bash scripts/fuzz-seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
corpus=$root/fuzz/corpus

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
JOBS="${JOBS:-$(nproc)}"
cmake --preset default >/dev/null
cmake --build --preset default -j "$JOBS" --target vesnor-devserver
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS" --target fuzz_make_seeds

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

build/default/devserver/vesnor-devserver --data "$work/backend" --no-media >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q '^ready' "$work/server.log" && break; sleep 0.1; done
api=$(sed -n 's/^api //p' "$work/server.log")
http=$(sed -n 's/^http //p' "$work/server.log")
ca=$(sed -n 's/^ca-file //p' "$work/server.log")
[ -n "$api" ] && [ -n "$ca" ] || { cat "$work/server.log" >&2; exit 1; }

token=""
post() { # path body -> the answer's body
  curl -sS --fail --cacert "$ca" -H 'content-type: application/json' ${token:+-H "token: $token"} \
    -X POST "$api/Pc$1" -d "$2"
}

rm -rf "$corpus/api_result" "$corpus/records" "$corpus/http_url" "$corpus/stored_values" \
  "$corpus/sensor_queue" "$corpus/crash_file"
mkdir -p "$corpus/api_result" "$corpus/records" "$corpus/http_url"

# name, family (the first byte fuzz_records.cpp picks the reader by; "-" for an envelope only), path, body.
# Lists are cut to a few elements: the seeds show the shapes, the fuzzer makes the rest.
save() {
  local name=$1 family=$2 path=$3 body=$4 answer
  answer=$(post "$path" "$body")
  printf '%s' "$answer" | jq -c 'if (.data|type)=="array" then .data |= .[:3]
                                  elif (.data|type)=="object" then .data |= with_entries(
                                    if (.value|type)=="array" then .value |= .[:3] else . end) else . end' \
    >"$corpus/api_result/$name.json"
  if [ "$family" != "-" ]; then
    { printf "\\$(printf '%03o' "$family")"; jq -c '.data' "$corpus/api_result/$name.json"; } >"$corpus/records/$name"
  fi
}

device='{"phone_type":3,"uid":"fuzz-seed-device"}'
save sign_up - /Authentication/Device/signUp "$device"
token=$(post /Authentication/Device/signIn "$device" | jq -r .data.token)
save channels 0 /Index/indexPid '{"app_id":1,"type":1,"phone_type":3}'
save short_drama_channels 1 /Resource/ShortDramaChannel/showList '{"phone_type":3}'
save channel_page 2 /Index/CategoryList '{"pid":1}'
save system_config 3 /Config/GetList '{}'
save user 4 /AppUser/showOne '{}'
save user_config 5 /Config/getUserConfig '{}'
vod=$(jq -r '[.. | objects | select(has("vod_id")) | .vod_id][0] | tostring' "$corpus/api_result/channel_page.json")
save vod_info 6 /Resource/GetVodInfo "{\"vod_id\":\"$vod\"}"
save comments 7 /Resource/VodComment "{\"vod_id\":\"$vod\",\"pageSize\":3,\"page\":1}"
save play_list 8 /Resource/GetOnePlayList "{\"vod_id\":\"$vod\",\"pageSize\":3,\"page\":1}"
vurl=$(jq -r '[.. | objects | select(has("vurl_id")) | .vurl_id][0]' "$corpus/api_result/play_list.json")
save episode_detail 9 /Resource/VurlDetail/showOne "{\"vod_id\":\"$vod\",\"vurl_id\":$vurl}"
save resolutions 10 /Resource/vurlDetail "{\"vurl_id\":$vurl}"
post /UserHistory/add "{\"app_id\":1,\"phone_type\":3,\"vod_id\":\"$vod\",\"totaltime\":600,\"nowtime\":75,\"episode\":\"1\",\"vurl_id\":$vurl}" >/dev/null
save history_list 11 /UserHistory/index '{"page":1,"limit":3,"app_id":1,"phone_type":3}'
{ printf '\014'; curl -sS --fail "$http/json/" | jq -c .; } >"$corpus/records/location"
save discover 13 /Discover/GetIndex '{}'
rank=$(jq -r '[.. | objects | select(has("cate_id")) | .cate_id][0]' "$corpus/api_result/discover.json")
save rank 14 /Discover/GetList "{\"page\":1,\"pageSize\":3,\"cateId\":$rank}"
save sub_rank 15 /Discover/GetSubCateList "{\"page\":1,\"pageSize\":3,\"cateId\":$rank}"
save search_conditions 16 /Search/GetCondition '{}'
save search_result 17 /Search/GetConditionList '{"keywords":"","page":1,"pageSize":3}'
save copyright - /Config/getPcPermanentUrl '{}'
# The ad answers as the local backend gives them, then the shapes it does not send: a single ad as an
# object, numbers as text, addresses without a scheme or of another kind, the banner and the side ads.
ads='{"phone_type":5,"app_id":1}'
save ad_play 33 /Ad/playAdInfo "$ads"
save ad_activity 35 /Ad/activityInfo "$ads"
seed() { { printf "\\$(printf '%03o' "$1")"; printf '%s' "$3"; } >"$corpus/records/$2"; }
seed 32 ad_play_one '{"id":"3","play_ad_type":"1","play_ad_url":"//img.example/a b.jpg","vod_url":"cdn.example/a.m3u8","count_down_time":"15","play_ad_show":"3","zt_id":"88","play_ad_web":"","show_one_begin":"600","show_num":2}'
seed 33 ad_play_shapes '{"vodDetailPopData":[{"id":1,"play_ad_url":"https://img.example/p.jpg","count_down_time":0,"play_ad_show":101}],"play":{"id":2,"vod_url":"ftp://cdn.example/b.mp4","count_down_time":"5"},"stop":[{"id":3,"vod_url":"https://cdn.example/c.m3u8","count_down_time":-1},1,null],"card":"x"}'
seed 34 ad_activity_one '{"id":5,"activity_name":"新片","activity_pic":"https://img.example/a.jpg","ad_duration":"6","jump_type":"4","web_url":"","vod_id":"12","show_num":"0"}'
seed 36 ad_bars_info '{"pid":"1","type":2,"ad_pic":"https://img.example/b.jpg","ios_url":"","android_url":"","order_num":"1","id":"8","phone_type":"5","target_users":"0","count_down_time":"5","extra":"","version_min":"1.0","version_max":"9.9","ad_location":"2","web_url":"https://ads.example/b"}'
seed 37 ad_video_side '[{"id":5,"play_ad_type":2,"play_ad_location":1,"play_ad_show":2,"play_ad_title":"侧边","play_ad_url":"https://img.example/s.jpg","play_show_title":"","play_ad_web":"https://ads.example/s","ios_url":"","android_url":"","play_ad_status":1,"show_one_begin":0,"show_one_end":0,"del_flag":0,"phone_type":5,"target_users":0,"count_down_time":5,"close_continue_time":0,"is_vip_close_continue":0,"extra":"","type":1}]'
# Refusals: a missing title, a bad page size, and an unknown token.
save refused_no_title - /Resource/GetVodInfo '{"vod_id":"0"}'
save refused_paging - /Discover/GetList "{\"page\":0,\"pageSize\":3,\"cateId\":$rank}"
token=not-a-token save refused_token - /AppUser/showOne '{}'

# Every address the answers carry, as text and as a JSON value.
n=0
jq -r '.. | strings | select(test("^(https?:)?//"))' "$corpus"/api_result/*.json | sort -u | head -n 12 |
  while IFS= read -r url; do
    n=$((n + 1))
    printf '%s' "$url" >"$corpus/http_url/address_$n"
    jq -cn --arg u "$url" '[$u]' >"$corpus/http_url/value_$n"
  done

build/fuzz/fuzz/fuzz_make_seeds "$corpus"
du -sh "$corpus"
