# bash completion for zorv: its commands, their options, and *.DIR files
# (and folders) for -d/--db, *.CNF files for -c/--config.
_zorv()
{
    local cur prev cmd
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="find list dups uniques nobackup volumes stats add sums verify identify"
    local dbopts="-d --db -c --config --format --sep --headings --show-db --help"
    local selopts="--dir --disk --comment --category --date --size --no-exceptions --no-members
                   --archives --not-name --not-dir --not-disk --not-comment --not-category"
    cmd=${COMP_WORDS[1]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
    -d | --db)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[dD][iI][rR]' -- "$cur"))
        return ;;
    -c | --config)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[cC][nN][fF]' -- "$cur"))
        return ;;
    --format)
        COMPREPLY=($(compgen -W "lines csv json" -- "$cur"))
        return ;;
    --sort)
        if [ "$cmd" = volumes ]; then
            COMPREPLY=($(compgen -W "name free date none" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "name ext disk dir size date category comment arc arcext" \
                -- "$cur"))
        fi
        return ;;
    --dat)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[dD][aA][tT]' -- "$cur"))
        return ;;
    --sum) return ;;
    --name | --sep | --dir | --disk | --comment | --category | --date | --size | --not-name | --not-dir | \
        --not-disk | --not-comment | --not-category)
        return ;;
    esac
    local opts=$dbopts
    case $cmd in
    find | list) opts="$opts $selopts --sort --sum" ;;
    dups | uniques) opts="$opts $selopts --same-time --content" ;;
    nobackup) opts="$opts $selopts" ;;
    volumes) opts="$opts --sort --comments" ;;
    add) opts="-d --db -c --config --replace --name --dry-run -q --quiet --sums --help" ;;
    sums) opts="-d --db -c --config --disk --help" ;;
    verify) opts="-d --db -c --config --disk --format --help" ;;
    identify) opts="-d --db -c --config --dat --format --help" ;;
    esac
    COMPREPLY=($(compgen -W "$opts" -- "$cur"))
}
complete -F _zorv zorv
